'''A GNOME session manager that lists its inhibitors (org.gnome.SessionManager), for tests on a private bus.

Add an inhibitor with the mock method AddInhibitor(app_id, reason, flags).
'''

import dbus

from dbusmock import MOCK_IFACE

BUS_NAME = 'org.gnome.SessionManager'
MAIN_OBJ = '/org/gnome/SessionManager'
MAIN_IFACE = 'org.gnome.SessionManager'
SYSTEM_BUS = False

INHIBITOR_IFACE = 'org.gnome.SessionManager.Inhibitor'


def load(mock, parameters):
    # pylint: disable=unused-argument
    mock.inhibitors = []
    mock.AddMethod(MAIN_IFACE, 'GetInhibitors', '', 'ao', 'ret = [dbus.ObjectPath(p) for p in self.inhibitors]')


@dbus.service.method(MOCK_IFACE, in_signature='ssu', out_signature='o')
def AddInhibitor(self, app_id, reason, flags):
    path = f'{MAIN_OBJ}/Inhibitor{len(self.inhibitors) + 1}'
    self.AddObject(path, INHIBITOR_IFACE, {}, [
        ('GetAppId', '', 's', f'ret = {str(app_id)!r}'),
        ('GetReason', '', 's', f'ret = {str(reason)!r}'),
        ('GetFlags', '', 'u', f'ret = dbus.UInt32({int(flags)})'),
    ])
    self.inhibitors.append(path)
    return dbus.ObjectPath(path)
