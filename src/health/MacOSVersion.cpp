/*
 * Builds the display text, adding the patch only when it is nonzero.
 */
#include "health/MacOSVersion.h"

namespace tolvenmark {

QString MacOSVersion::displayName() const {
    QString text = QStringLiteral("macOS %1.%2").arg(major).arg(minor);
    if (patch != 0) {
        text += QLatin1Char('.') + QString::number(patch);
    }
    return text;
}

} // namespace tolvenmark
