'''polkit's authority for tests on a private bus: dbusmock's template, whose checks also answer as polkit does for
an action that needs a password each time (auth_admin): a challenge (not authorized, challenge) to a check that
allows no user interaction, authorized for one that does, as if the user gave the password.

SetAllowed(actions) grants actions outright, as in the base template; SetChallenged(actions) grants them only
after a password; SetDismissed(actions) needs a password for them too, but the user dismisses every prompt. Any
other action is refused outright.
'''

import time

import dbus

from dbusmock import MOCK_IFACE
from dbusmock.templates import polkitd as base
# The base template's names: its methods become this mock's, but for the check below.
from dbusmock.templates.polkitd import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import

ALLOW_USER_INTERACTION = 1


def load(mock, parameters):
    base.load(mock, parameters)
    mock.challenged = []
    mock.dismissed = []


@dbus.service.method(base.MAIN_IFACE,
                     in_signature='(sa{sv})sa{ss}us',
                     out_signature='(bba{ss})',
                     async_callbacks=('ok_cb', '_err_cb'))
def CheckAuthorization(self, _subject, action_id, _details, flags, _cancellation_id, ok_cb, _err_cb):
    time.sleep(self.delay)
    if action_id in self.allowed or self.allow_unknown:
        ret = (True, False, {})
    elif action_id in self.challenged:
        interactive = bool(int(flags) & ALLOW_USER_INTERACTION)
        ret = (interactive, not interactive, {})
    elif action_id in self.dismissed:
        interactive = bool(int(flags) & ALLOW_USER_INTERACTION)
        ret = (False, not interactive, {'polkit.dismissed': 'true'} if interactive else {})
    else:
        ret = (False, False, {})

    if self.simulate_hang or action_id in self.hanging_actions:
        self.hanging_calls.append((ok_cb, ret))
    else:
        ok_cb(ret)


@dbus.service.method(MOCK_IFACE, in_signature='as', out_signature='')
def SetChallenged(self, actions):
    '''Set the actions granted only after a password'''
    self.challenged = actions


@dbus.service.method(MOCK_IFACE, in_signature='as', out_signature='')
def SetDismissed(self, actions):
    '''Set the actions whose password prompt the user dismisses'''
    self.dismissed = actions
