#pragma once

#include <QString>
#include <optional>

namespace tolvenmark {

// The application's version, set when the build was configured, and its build: the packager's build number
// (TOLVENMARK_BUILD), else the commit it was built from; each none when unknown.
struct AppVersion {
    std::optional<QString> version;
    std::optional<QString> build;

    static AppVersion current();

    // "?" for an unknown one, as the feedback mail writes them.
    QString versionText() const { return version.value_or(QStringLiteral("?")); }
    QString buildText() const { return build.value_or(QStringLiteral("?")); }
};

} // namespace tolvenmark
