'''polkit's authority for tests on a private bus: dbusmock's template, whose checks also answer as polkitd does for
an action that needs a password each time (auth_admin): a challenge (not authorized, challenge) to a check that
allows no user interaction, and to one that does, the end of the password prompt its agent showed.

SetAllowed(actions) grants actions outright, as in the base template. SetPromptEnding(ending, actions) needs a
password for these actions, and says how their prompt ends:
- 'password': the user gives the password, and the check is authorized;
- 'dismissed': the user cancels, and the agent ends its request with polkit's Cancelled error, so polkitd adds the
  "polkit.dismissed" detail;
- 'cancelled': the user cancels in an agent that ends its request without that error;
- 'mistyped': the user mistypes the password three times, and the agent gives up without an error.
polkitd answers any prompt that did not authenticate with neither authorization nor challenge, the dismissed
detail aside (authentication_agent_begin_cb and check_authorization_challenge_cb in polkitd): 'cancelled' and
'mistyped' answer alike, and a check after them without user interaction is a challenge again.
Any other action is refused outright.

SimulateHangWithoutPrompt(actions) keeps the checks of these actions that allow no user interaction open, as a
polkitd that does not answer; the base template's SimulateHang(true) keeps every check open.
'''

import time

import dbus

from dbusmock import MOCK_IFACE
from dbusmock.templates import polkitd as base
# The base template's names: its methods become this mock's, but for the check below.
from dbusmock.templates.polkitd import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import

ALLOW_USER_INTERACTION = 1
PROMPT_ENDINGS = ('password', 'dismissed', 'cancelled', 'mistyped')


def load(mock, parameters):
    base.load(mock, parameters)
    mock.prompt_endings = {}
    mock.hanging_without_prompt = []


def answer(mock, action_id, interactive):
    '''polkitd's answer: (is_authorized, is_challenge, details)'''
    if action_id in mock.allowed or mock.allow_unknown:
        return (True, False, {})
    ending = mock.prompt_endings.get(action_id)
    if ending is None:
        return (False, False, {})
    if not interactive:
        return (False, True, {})
    if ending == 'password':
        return (True, False, {})
    return (False, False, {'polkit.dismissed': 'true'} if ending == 'dismissed' else {})


@dbus.service.method(base.MAIN_IFACE,
                     in_signature='(sa{sv})sa{ss}us',
                     out_signature='(bba{ss})',
                     async_callbacks=('ok_cb', '_err_cb'))
def CheckAuthorization(self, _subject, action_id, _details, flags, _cancellation_id, ok_cb, _err_cb):
    time.sleep(self.delay)
    interactive = bool(int(flags) & ALLOW_USER_INTERACTION)
    ret = answer(self, action_id, interactive)
    if (self.simulate_hang or action_id in self.hanging_actions or
            (not interactive and action_id in self.hanging_without_prompt)):
        self.hanging_calls.append((ok_cb, ret))
    else:
        ok_cb(ret)


@dbus.service.method(MOCK_IFACE, in_signature='sas', out_signature='')
def SetPromptEnding(self, ending, actions):
    '''Set how the password prompt for these actions ends'''
    if ending not in PROMPT_ENDINGS:
        raise dbus.exceptions.DBusException(f'unknown prompt ending {ending}',
                                            name='org.freedesktop.DBus.Error.InvalidArgs')
    for action in actions:
        self.prompt_endings[str(action)] = str(ending)


@dbus.service.method(MOCK_IFACE, in_signature='as', out_signature='')
def SimulateHangWithoutPrompt(self, actions):
    '''Keep open the checks of these actions that allow no user interaction'''
    self.hanging_without_prompt = [str(action) for action in actions]
