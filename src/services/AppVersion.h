#pragma once

#include <QString>
#include <optional>

namespace tolvenmark {

// The application's version and build as set when the build was configured (TOLVENMARK_BUILD is the packager's
// build number); each none when unknown.
struct AppVersion {
    std::optional<QString> version;
    std::optional<QString> build;

    static AppVersion current();

    QString versionText() const { return version.value_or(QStringLiteral("?")); }
    QString buildText() const { return build.value_or(QStringLiteral("?")); }
};

} // namespace tolvenmark
