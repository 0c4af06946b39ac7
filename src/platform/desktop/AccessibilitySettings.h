#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <string_view>

namespace tolvenmark {

enum class ColorScheme { light, dark };

std::string_view name(ColorScheme scheme);

// The desktop settings the portal relays, by namespace and key, as the portal's ReadAll gives them.
using PortalSettings = QMap<QString, QVariantMap>;

// What the views follow of the desktop's accessibility and appearance settings. Linux has no setting for
// reduced transparency, so none is read.
struct AccessibilitySettings {
    bool increasesContrast = false;
    bool reducesMotion = false;
    std::optional<ColorScheme> colorScheme; // none: the desktop states no preference

    bool operator==(const AccessibilitySettings&) const = default;

    // The freedesktop appearance keys where the portal has them ("contrast", "reduced-motion",
    // "color-scheme"); else what GNOME ("high-contrast", "enable-animations") or KDE
    // ("AnimationDurationFactor" of 0) says; else off. A value of an unexpected type counts as absent.
    static AccessibilitySettings from(const PortalSettings& settings);

    // The namespaces `from` reads.
    static QStringList namespaces();
};

} // namespace tolvenmark
