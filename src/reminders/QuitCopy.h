#pragma once

#include <QLocale>
#include <QString>

namespace tolvenmark {

struct AppCulprit;

// The words of a reminder that offers to quit one app.
struct QuitCopy {
    QString headline;
    QString line;

    bool operator==(const QuitCopy&) const = default;

    // Names the app and what it did: its share of the apps' memory, or how much it grew and whether it
    // grew while nobody used it; for an app whose started processes hold most of it, counting them.
    static QuitCopy of(const AppCulprit& culprit, const QLocale& locale);

    // The hover panel's sentence about the app.
    static QString evidence(const AppCulprit& culprit, const QLocale& locale);
};

} // namespace tolvenmark
