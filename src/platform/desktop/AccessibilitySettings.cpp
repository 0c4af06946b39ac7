/*
 * Derives AccessibilitySettings from the raw portal settings map. Each setting is read first from
 * the freedesktop appearance namespace and then from desktop-specific keys. The typed lookups
 * treat a missing namespace, a missing key or an unexpected type alike as absent. namespaces()
 * lists the four namespaces these lookups read; AccessibilityPrefs asks for these and filters
 * signals by them.
 */
#include "platform/desktop/AccessibilitySettings.h"

#include <QStringList>

namespace tolvenmark {

namespace {

// https://flatpak.github.io/xdg-desktop-portal/docs/doc-org.freedesktop.portal.Settings.html
const QString appearance = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

// Returns nullopt when either the namespace or the key is missing, so callers can tell "absent"
// from a stored value.
std::optional<QVariant> valueAt(const PortalSettings& settings, const QString& space, const QString& key) {
    const auto found = settings.constFind(space);
    if (found == settings.constEnd() || !found->contains(key)) {
        return std::nullopt;
    }
    return found->value(key);
}

std::optional<uint> unsignedAt(const PortalSettings& settings, const QString& space, const QString& key) {
    const auto value = valueAt(settings, space, key);
    // An int is accepted as well as a uint; any other type, for example the string "1", counts as
    // absent.
    if (!value || (value->typeId() != QMetaType::UInt && value->typeId() != QMetaType::Int)) {
        return std::nullopt;
    }
    return value->toUInt();
}

std::optional<bool> boolAt(const PortalSettings& settings, const QString& space, const QString& key) {
    const auto value = valueAt(settings, space, key);
    if (!value || value->typeId() != QMetaType::Bool) {
        return std::nullopt;
    }
    return value->toBool();
}

// KDE's portal relays its configuration as text; a number is accepted too.
std::optional<double> numberAt(const PortalSettings& settings, const QString& space, const QString& key) {
    const auto value = valueAt(settings, space, key);
    if (!value) {
        return std::nullopt;
    }
    bool ok = false;
    // A string is trimmed before conversion: " 0.5 " gives 0.5, while "off" fails and counts as
    // absent.
    const double number =
        value->typeId() == QMetaType::QString ? value->toString().trimmed().toDouble(&ok) : value->toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return number;
}

bool contrastOf(const PortalSettings& settings) {
    // 0: no preference, 1: higher contrast.
    if (const auto contrast = unsignedAt(settings, appearance, QStringLiteral("contrast"))) {
        // Once the appearance key exists it decides on its own: 0 or 2 mean off, and the GNOME key
        // is then not consulted.
        return *contrast == 1;
    }
    return boolAt(settings, gnomeAccessibility, QStringLiteral("high-contrast")).value_or(false);
}

bool motionOf(const PortalSettings& settings) {
    // 0: no preference, 1: reduced motion.
    if (const auto reduced = unsignedAt(settings, appearance, QStringLiteral("reduced-motion"))) {
        return *reduced == 1;
    }
    // Animations switched off (false) means reduced motion; the KDE key is checked only when this
    // key is absent.
    if (const auto animations = boolAt(settings, gnomeInterface, QStringLiteral("enable-animations"))) {
        return !*animations;
    }
    if (const auto factor = numberAt(settings, kdeGlobals, QStringLiteral("AnimationDurationFactor"))) {
        // Only exactly 0 counts: a factor of 0.5 slows animations down but does not count as
        // reduced motion.
        return *factor == 0;
    }
    return false;
}

std::optional<ColorScheme> schemeOf(const PortalSettings& settings) {
    // 0: no preference, 1: dark, 2: light.
    switch (unsignedAt(settings, appearance, QStringLiteral("color-scheme")).value_or(0)) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return std::nullopt;
    }
}

} // namespace

std::string_view name(ColorScheme scheme) {
    switch (scheme) {
    case ColorScheme::light:
        return "light";
    case ColorScheme::dark:
        return "dark";
    }
    // Reached only for a value outside the enum's two members.
    return "unknown";
}

AccessibilitySettings AccessibilitySettings::from(const PortalSettings& settings) {
    // The braces fill the fields in declaration order: contrast, motion, scheme.
    return {contrastOf(settings), motionOf(settings), schemeOf(settings)};
}

QStringList AccessibilitySettings::namespaces() {
    return {appearance, gnomeInterface, gnomeAccessibility, kdeGlobals};
}

} // namespace tolvenmark
