/*
 * Returns the panel's colours: fixed level colours, palette-derived text strengths and accent, and
 * helpers that adjust alpha, brightness or mix two colours. The enum mappings share the three
 * level functions, so a health level and a memory pressure of equal severity draw the same colour.
 * The text strengths are the palette's Text colour with its alpha scaled through withOpacity, and
 * setTextStrength writes one of them into a widget's WindowText.
 */
#include "panel/kit/Colors.h"

#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace tolvenmark {

QColor levelGreen() {
    return QColor(0x31, 0xC6, 0x5B);
}

QColor levelYellow() {
    return QColor(0xF7, 0xC8, 0x1E);
}

QColor levelRed() {
    return QColor(0xF2, 0x48, 0x3E);
}

QColor warningOrange() {
    return QColor(0xF5, 0x96, 0x1A);
}

QColor levelColor(HealthLevel level) {
    switch (level) {
    case HealthLevel::green:
        return levelGreen();
    case HealthLevel::yellow:
        return levelYellow();
    case HealthLevel::red:
        return levelRed();
    }
    // Reached only for a value outside the enum; it falls back to green.
    return levelGreen();
}

QColor pressureColor(MemoryPressure pressure) {
    switch (pressure) {
    case MemoryPressure::normal:
        return levelGreen();
    case MemoryPressure::warning:
        return levelYellow();
    case MemoryPressure::critical:
        return levelRed();
    }
    return levelGreen();
}

QColor accentColor(const QPalette& palette) {
    // Always the Active group, so the accent does not dim when the window loses focus.
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor focusRingColor(const QPalette& palette) {
    return accentColor(palette);
}

QColor secondaryText(const QPalette& palette) {
    // The alpha is multiplied, not replaced: a Text colour already at alpha 0.5 gives 0.3 here.
    return withOpacity(palette.color(QPalette::Text), 0.6);
}

QColor tertiaryText(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::Text), 0.3);
}

QColor quaternaryFill(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::Text), 0.12);
}

QColor separatorColor(const QPalette& palette) {
    return palette.color(QPalette::Mid);
}

void setTextStrength(QWidget* widget, QColor (*strength)(const QPalette&)) {
    QPalette palette = widget->palette();
    // Disabled is left alone, so disabled text keeps the palette's greyed colour; `strength` reads
    // from the same palette that is being written.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, strength(palette));
    }
    widget->setPalette(palette);
}

ColorScheme schemeOfPalette(const QPalette& palette) {
    // A Window colour of lightness below one half counts as dark, and exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

QColor withOpacity(const QColor& color, double opacity) {
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return result;
}

QColor brightened(const QColor& color, double amount) {
    const auto shift = [amount](float channel) { return std::clamp(channel + static_cast<float>(amount), 0.0F, 1.0F); };
    return QColor::fromRgbF(shift(color.redF()), shift(color.greenF()), shift(color.blueF()), color.alphaF());
}

QColor mixColors(const QColor& from, const QColor& to, double t) {
    const auto u = static_cast<float>(std::clamp(t, 0.0, 1.0));
    const float alpha = from.alphaF() + (to.alphaF() - from.alphaF()) * u;
    // A fully clear result returns transparent black, which also keeps the division below away
    // from zero.
    if (alpha <= 0) {
        return QColor::fromRgbF(0, 0, 0, 0);
    }
    // Each channel is mixed premultiplied and then divided by the mixed alpha. From clear red to
    // opaque white at t 0.5: alpha 0.5, red (0 + 1·0.5)/0.5 = 1 and green (0 + 1·0.5)/0.5 = 1, so
    // the result is white at half alpha with no red and no darkening.
    const auto channel = [&](float a, float b) {
        return std::clamp((a * from.alphaF() + (b * to.alphaF() - a * from.alphaF()) * u) / alpha, 0.0F, 1.0F);
    };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), alpha);
}

} // namespace tolvenmark
