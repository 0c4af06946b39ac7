#include "services/AppVersion.h"

#ifndef TOLVENMARK_VERSION
#define TOLVENMARK_VERSION ""
#endif
#ifndef TOLVENMARK_BUILD
#define TOLVENMARK_BUILD ""
#endif

namespace tolvenmark {

namespace {

std::optional<QString> known(const char* text) {
    return *text ? std::optional(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace

AppVersion AppVersion::current() {
    return AppVersion{known(TOLVENMARK_VERSION), known(TOLVENMARK_BUILD)};
}

} // namespace tolvenmark
