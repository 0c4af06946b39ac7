// The checks of logind's path before any app is asked to close: whether logind may reboot, what holds it off,
// and what polkit allows.
#include "actions/RestartRun.h"
#include "platform/session/RebootAuthorization.h"
#include "platform/session/ShutdownHold.h"
#include "support/Log.h"

namespace tolvenmark {

std::int32_t RestartRun::statusOf(const RebootRefusal& refusal) {
    switch (refusal.kind) {
    case RebootRefusal::Kind::notPermitted:
        qCInfo(logRestart, "Restart refused: %s", qUtf8Printable(refusal.errorName));
        return RestartStatus::notPermitted;
    case RebootRefusal::Kind::unavailable:
        qCCritical(logRestart, "Nothing can restart the machine: %s %s", qUtf8Printable(refusal.errorName),
                   qUtf8Printable(refusal.message));
        return RestartStatus::noRebootService;
    case RebootRefusal::Kind::busError:
        break;
    }
    qCCritical(logRestart, "Restart request failed: %s: %s", qUtf8Printable(refusal.errorName),
               qUtf8Printable(refusal.message));
    return RestartStatus::busError;
}

void RestartRun::abilityKnown(const std::expected<RebootAbility, RebootRefusal>& ability) {
    if (!ability) {
        end({statusOf(ability.error()), {}, false});
        return;
    }
    switch (*ability) {
    case RebootAbility::na:
        qCCritical(logRestart, "Nothing can restart the machine: logind cannot reboot it");
        end({RestartStatus::noRebootService, {}, false});
        return;
    case RebootAbility::no:
    case RebootAbility::challenge:
    case RebootAbility::yes:
        // Before any window is asked to close: a hold logind would stop the reboot on.
        m_step = Step::authorizing;
        lookForHold(*ability);
        return;
    }
}

void RestartRun::lookForHold(RebootAbility ability) {
    ++m_holdLookups;
    findShutdownHold(m_event.systemBus, m_event.lookupTimeoutMs, this,
                     [this, ability](const ShutdownHoldLookup& found) {
                         if (m_step != Step::authorizing) {
                             return;
                         }
                         if (found) {
                             holdKnown(ability, *found);
                             return;
                         }
                         // Not knowing is not "none": polkit would be asked for the plain reboot only, and logind would
                         // refuse the reboot, or ask for the override, once every window is gone.
                         lookAgainOrEnd(m_holdLookups, "whether a program holds restarts off", found.error(),
                                        RestartStatus::locksUnknown, [this, ability] { lookForHold(ability); });
                     });
}

void RestartRun::holdKnown(RebootAbility ability, const std::optional<LogindInhibitor>& hold) {
    if (m_step != Step::authorizing) {
        return;
    }
    if (hold) {
        qCInfo(logRestart, "%s holds restarts off (%s)", qUtf8Printable(hold->who), qUtf8Printable(hold->why));
        if (ability == RebootAbility::no) {
            findWhatWasRefused(*hold);
            return;
        }
        // Only a user polkit lets override it may restart now; asked before any app is asked to close.
        authorize(hold);
        return;
    }
    switch (ability) {
    case RebootAbility::no:
        refusedByLogind();
        return;
    case RebootAbility::challenge:
        // The password first: declining it must leave every window open.
        authorize(std::nullopt);
        return;
    case RebootAbility::yes:
    case RebootAbility::na: // ended the request before
        closeApps();
        return;
    }
}

void RestartRun::authorize(const std::optional<LogindInhibitor>& hold) {
    qCInfo(logRestart, "Asking polkit whether this user may restart%s, before any app is asked to close",
           hold ? " past the hold" : "");
    m_authorization =
        new RebootAuthorization(m_event.systemBus, m_event.lookupTimeoutMs, m_event.promptTimeoutMs, this);
    m_authorization->authorize(hold.has_value(), [this, hold](std::expected<void, RebootRefusal> allowed) {
        if (allowed) {
            m_pastInhibitor = hold.has_value();
            closeApps();
        } else {
            refused(allowed.error(), hold);
        }
    });
}

// logind's "no" does not say whether it is the hold's or other users' sessions': polkit, asked without a
// prompt, tells which of its actions it refuses outright.
void RestartRun::findWhatWasRefused(const LogindInhibitor& hold) {
    m_authorization =
        new RebootAuthorization(m_event.systemBus, m_event.lookupTimeoutMs, m_event.promptTimeoutMs, this);
    m_authorization->findRefused(true, [this, hold](std::expected<void, RebootRefusal> allowed) {
        if (!allowed && allowed.error().kind == RebootRefusal::Kind::notPermitted) {
            refused(allowed.error(), hold);
            return;
        }
        refusedByLogind();
    });
}

// logind answers "no" only where polkit would not even ask for a password ("challenge" otherwise).
void RestartRun::refusedByLogind() {
    qCInfo(logRestart, "Restart refused: logind says this user may not restart the machine");
    RestartOutcome outcome{RestartStatus::notPermitted, {}, false};
    outcome.refusedOutright = true;
    end(std::move(outcome));
}

// Held off only when what was refused is the override: a refused reboot, alone or beside other users' sessions,
// stays refused once the hold is gone.
void RestartRun::refused(const RebootRefusal& refusal, const std::optional<LogindInhibitor>& hold) {
    if (hold && refusal.kind == RebootRefusal::Kind::notPermitted &&
        refusal.errorName == QLatin1String(rebootIgnoreInhibitAction)) {
        qCInfo(logRestart, "Overriding the hold was not allowed: %s", qUtf8Printable(refusal.message));
        end({RestartStatus::heldOff, {}, false, hold->who, hold->why});
        return;
    }
    RestartOutcome outcome{statusOf(refusal), {}, false};
    outcome.refusedOutright = refusal.kind == RebootRefusal::Kind::notPermitted && refusal.outright;
    end(std::move(outcome));
}

} // namespace tolvenmark
