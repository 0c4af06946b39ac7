'''logind (org.freedesktop.login1) for tests on a private bus: dbusmock's template, whose reboots are let through
or refused as logind's own are (src/login/logind-dbus.c, method_do_shutdown_or_sleep and verify_shutdown_creds).

A reboot asks polkit about org.freedesktop.login1.reboot-multiple-sessions while another user has a session,
about reboot-ignore-inhibit while another process holds a block lock on shutdown, else about reboot. The check
allows user interaction when the call's header allows interactive authorization or, for Reboot, when its
argument says so; RebootWithFlags has only the header. A check polkit would grant after a password that the
call did not allow fails with InteractiveAuthorizationRequired; one polkit refuses, with AccessDenied. Without
polkit on the bus the caller counts as privileged, as root does, and nothing is asked.

Parameters, besides the base template's:
- "RebootWithFlags": "none" (the default: no such method, as in the base template), "252" (Debian 12's logind:
  knows the method but not SKIP_INHIBITORS, an unknown flag it refuses with InvalidArgs before any check), or
  "257" (a block lock refuses any reboot without SKIP_INHIBITORS, privileged callers' too, where polkit would
  be asked about reboot-ignore-inhibit).

Mock method GetRebootCalls() -> a(sb): each Reboot and RebootWithFlags call, oldest first, with whether its
header allowed interactive authorization.
'''

import dbus

from dbusmock import MOCK_IFACE, mockobject
from dbusmock.templates import logind as base
# The base template's names: its methods become this mock's.
from dbusmock.templates.logind import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import

POLKIT = 'org.freedesktop.PolicyKit1'
REBOOT = 'org.freedesktop.login1.reboot'
MULTIPLE_SESSIONS = 'org.freedesktop.login1.reboot-multiple-sessions'
IGNORE_INHIBIT = 'org.freedesktop.login1.reboot-ignore-inhibit'
SKIP_INHIBITORS = 1 << 4
# ROOT_CHECK_INHIBITORS and REBOOT_VIA_KEXEC; 257 adds the soft reboots and SKIP_INHIBITORS.
KNOWN_FLAGS = {'252': 0b11, '257': 0b11111}


def _error(name, text):
    return dbus.exceptions.DBusException(text, name=name)


def _caller_uid(mock, sender):
    return int(mock.connection.get_unix_user(sender))


def _other_users(uid):
    for path, obj in mockobject.objects.items():
        if '/session/' in path and int(obj.Get('org.freedesktop.login1.Session', 'User')[0]) != uid:
            return True
    return False


def _blocked(uid):
    for (what, _who, _why, mode, holder, _pid) in getattr(mockobject, 'inhibitors', []):
        if 'shutdown' in what.split(':') and (mode == 'block' or (mode == 'block-weak' and holder != uid)):
            return True
    return False


def _verify(mock, message, interactive, skip_inhibitors, ok, fail):
    '''Lets the reboot through (ok) or refuses it (fail) as logind does.'''
    sender = message.get_sender()
    interactive = interactive or bool(message.get_allow_interactive_authorization())
    uid = _caller_uid(mock, sender)
    actions = []
    if _other_users(uid):
        actions.append(MULTIPLE_SESSIONS)
    if _blocked(uid):
        actions.append(IGNORE_INHIBIT)
    if not actions:
        actions.append(REBOOT)
    privileged = not mock.connection.name_has_owner(POLKIT)

    def check(remaining):
        if not remaining:
            ok()
            return
        if remaining[0] == IGNORE_INHIBIT and mock.reboot_with_flags == '257' and not skip_inhibitors:
            fail(_error('org.freedesktop.login1.BlockedByInhibitorLock',
                        'Operation denied due to active block inhibitor'))
            return
        if privileged:
            check(remaining[1:])
            return

        def answered(result):
            if bool(result[0]):
                check(remaining[1:])
            elif bool(result[1]):
                fail(_error('org.freedesktop.DBus.Error.InteractiveAuthorizationRequired',
                            'Interactive authentication required.'))
            else:
                fail(_error('org.freedesktop.DBus.Error.AccessDenied', 'Access denied'))

        subject = ('system-bus-name', {'name': dbus.String(sender, variant_level=1)})
        mock.connection.call_async(
            POLKIT, '/org/freedesktop/PolicyKit1/Authority', 'org.freedesktop.PolicyKit1.Authority',
            'CheckAuthorization', '(sa{sv})sa{ss}us',
            (subject, remaining[0], dbus.Dictionary({}, signature='ss'), dbus.UInt32(1 if interactive else 0), ''),
            reply_handler=answered,
            error_handler=lambda _e: fail(_error('org.freedesktop.DBus.Error.AccessDenied', 'Access denied')))

    check(actions)


def _reboot_methods():
    '''Made here, not at the module's top level, so that the template does not serve them before load() says which.'''

    @dbus.service.method(base.MAIN_IFACE, in_signature='b', out_signature='', message_keyword='message',
                         async_callbacks=('ok', 'fail'))
    def Reboot(self, interactive, message, ok, fail):
        self.reboot_calls.append(('Reboot', bool(message.get_allow_interactive_authorization())))
        _verify(self, message, bool(interactive), False, ok, fail)

    @dbus.service.method(base.MAIN_IFACE, in_signature='t', out_signature='', message_keyword='message',
                         async_callbacks=('ok', 'fail'))
    def RebootWithFlags(self, flags, message, ok, fail):
        self.reboot_calls.append(('RebootWithFlags', bool(message.get_allow_interactive_authorization())))
        if int(flags) & ~KNOWN_FLAGS[self.reboot_with_flags]:
            fail(_error('org.freedesktop.DBus.Error.InvalidArgs', 'Invalid flags parameter'))
            return
        _verify(self, message, False, bool(int(flags) & SKIP_INHIBITORS), ok, fail)

    return Reboot, RebootWithFlags


def _serve(mock, method):
    logged = mockobject.loggedmethod(mock, method)
    setattr(mock.__class__, method.__name__, logged)
    # pylint: disable=protected-access
    mock.methods.setdefault(base.MAIN_IFACE, {})[method.__name__] = (
        method._dbus_in_signature, method._dbus_out_signature, '', logged)


def load(mock, parameters):
    base.load(mock, parameters)
    mock.reboot_with_flags = str(parameters.get('RebootWithFlags', 'none'))
    mock.reboot_calls = []
    reboot, reboot_with_flags = _reboot_methods()
    _serve(mock, reboot)
    if mock.reboot_with_flags in KNOWN_FLAGS:
        _serve(mock, reboot_with_flags)
    mock.AddMethod(MOCK_IFACE, 'GetRebootCalls', '', 'a(sb)', 'ret = self.reboot_calls')
