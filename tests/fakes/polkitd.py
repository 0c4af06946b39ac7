'''polkit's authority for tests on a private bus: dbusmock's template, whose checks also answer as polkitd 122
was measured to for an action that needs a password at each check (auth_admin): a challenge (not authorized,
challenge) to a check that allows no user interaction, and to one that does, the end of the password prompt its
agent showed.

SetAllowed(actions) grants actions outright, as in the base template. SetPromptEnding(ending, actions) needs a
password for these actions, and says how their prompt ends:
- 'password': the user gives the password, and the check is authorized;
- 'dismissed': the user cancels, and the agent ends its request with polkit's Cancelled error, so polkitd adds the
  "polkit.dismissed" detail;
- 'cancelled': the user cancels in an agent that ends its request without that error, or that quits (pkttyagent
  dies of Ctrl-C or an end of input);
- 'mistyped': the user mistypes the password three times, and the agent gives up without an error;
- 'no agent': no authentication agent is registered for the subject, so no prompt shows: a challenge at once.
polkitd answers any prompt that did not authenticate with neither authorization nor challenge, the dismissed
detail aside: 'cancelled' and 'mistyped' answer alike, and a check after them without user interaction is a
challenge again, as it is after a password. login1's own defaults (auth_admin_keep) differ in what this app does
not read: a "polkit.retains_authorization_after_challenge" detail, and a password kept for the process a few
minutes, which authorizes checks without user interaction too.
Any other action is refused outright.

SimulateHangWithoutPrompt(actions) keeps the checks of these actions that allow no user interaction open, as a
polkitd that does not answer; the base template's SimulateHang(true) and SimulateHangActions(actions) keep checks
open as a password dialog nobody answers, which CancelCheckAuthorization closes: polkitd then answers the check
with neither authorization nor challenge, and refuses to withdraw a check it no longer has open.
'''

import time

import dbus

from dbusmock import MOCK_IFACE
from dbusmock.templates import polkitd as base
# The base template's names: its methods become this mock's, but for the check below.
from dbusmock.templates.polkitd import *  # noqa: F401,F403 pylint: disable=wildcard-import,unused-wildcard-import

ALLOW_USER_INTERACTION = 1
PROMPT_ENDINGS = ('password', 'dismissed', 'cancelled', 'mistyped', 'no agent')
REFUSED = (False, False, {})


def load(mock, parameters):
    base.load(mock, parameters)
    mock.prompt_endings = {}
    mock.hanging_without_prompt = []
    # Cancellation id -> its entry in hanging_calls while that stays there, and whether withdrawing answers it.
    mock.open_checks = {}


def answer(mock, action_id, interactive):
    '''polkitd's answer: (is_authorized, is_challenge, details)'''
    if action_id in mock.allowed or mock.allow_unknown:
        return (True, False, {})
    ending = mock.prompt_endings.get(action_id)
    if ending is None:
        return (False, False, {})
    if not interactive or ending == 'no agent':
        return (False, True, {})
    if ending == 'password':
        return (True, False, {})
    return (False, False, {'polkit.dismissed': 'true'}) if ending == 'dismissed' else REFUSED


@dbus.service.method(base.MAIN_IFACE,
                     in_signature='(sa{sv})sa{ss}us',
                     out_signature='(bba{ss})',
                     async_callbacks=('ok_cb', '_err_cb'))
def CheckAuthorization(self, _subject, action_id, _details, flags, cancellation_id, ok_cb, _err_cb):
    time.sleep(self.delay)
    interactive = bool(int(flags) & ALLOW_USER_INTERACTION)
    ret = answer(self, action_id, interactive)
    held = (ok_cb, ret)
    # A polkitd that does not answer keeps the check open even when it is withdrawn.
    unanswered = not interactive and action_id in self.hanging_without_prompt
    if unanswered or self.simulate_hang or action_id in self.hanging_actions:
        self.hanging_calls.append(held)
        if cancellation_id:
            self.open_checks[str(cancellation_id)] = (held, not unanswered)
    else:
        ok_cb(ret)


@dbus.service.method(base.MAIN_IFACE, in_signature='s', out_signature='', sender_keyword='sender')
def CancelCheckAuthorization(self, cancellation_id, sender=None):
    '''Closes the prompt of an open check, which polkitd answers as a prompt that did not authenticate'''
    held, closes = self.open_checks.pop(str(cancellation_id), (None, False))
    if held is None or held not in self.hanging_calls:
        raise dbus.exceptions.DBusException(f"No such cancellation_id `{cancellation_id}' for name {sender}",
                                            name='org.freedesktop.PolicyKit1.Error.Failed')
    if closes:
        self.hanging_calls.remove(held)
        held[0](REFUSED)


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
