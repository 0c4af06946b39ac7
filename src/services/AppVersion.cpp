/*
 * Reads the version and build compiled in as macros. An empty macro, or a version never defined,
 * becomes none rather than an empty string.
 */
#include "services/AppVersion.h"

#include "BuildNumber.h"

#ifndef TOLVENMARK_VERSION
#define TOLVENMARK_VERSION ""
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
