#include "health/StatusHeadline.h"

#include "support/Text.h"

namespace tolvenmark {

QString statusHeadline(const std::optional<HealthSnapshot>& snapshot, const std::optional<HealthReason>& reason,
                       const QLocale& locale) {
    if (!snapshot) {
        return localized("StatusHeadline", "Checking…", "Hover panel before the first reading");
    }
    if (!reason) {
        return localized("StatusHeadline", "All good", "Hover panel headline on a healthy Mac");
    }
    return reason->headline(locale);
}

} // namespace tolvenmark
