/*
 * Holds what one showing of the welcome window offers. The login item's state is read from
 * LaunchAtLogin once, at construction; after that only the opens-at-login choice changes.
 */
#include "welcome/WelcomeModel.h"

#include "settings/LaunchAtLogin.h"
#include "support/Observable.h"

namespace tolvenmark {

// m_opensAtLogin reads m_canChange and m_refusal, so it must stay declared after them.
WelcomeModel::WelcomeModel(WelcomePlace place, const LaunchAtLogin& launchAtLogin, bool isFirstShow, QObject* parent)
    : QObject(parent), m_place(place), m_isTurnedOff(launchAtLogin.status() == LoginItemStatus::requiresApproval),
      m_refusal(launchAtLogin.refusal()), m_canChange(launchAtLogin.canChange()),
      m_opensAtLogin(m_canChange && (launchAtLogin.isEnabled() || (isFirstShow && !m_refusal))) {}

void WelcomeModel::setOpensAtLogin(bool opens) {
    assignIfChanged(m_opensAtLogin, opens, this, &WelcomeModel::opensAtLoginChanged);
}

} // namespace tolvenmark
