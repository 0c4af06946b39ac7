#include "health/StatusHeadline.h"

#include "support/Text.h"

namespace tolvenmark {

QString statusHeadline(const std::optional<HealthSnapshot>& snapshot, const std::optional<HealthReason>& reason,
                       const QLocale& locale) {
    if (!snapshot) {
        //: Hover panel before the first reading
        return localized("StatusHeadline", "Checking…");
    }
    if (!reason) {
        //: Hover panel headline on a healthy Mac
        return localized("StatusHeadline", "All good");
    }
    return reason->headline(locale);
}

} // namespace tolvenmark
