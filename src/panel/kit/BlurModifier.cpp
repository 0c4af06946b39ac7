#include "panel/kit/BlurModifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tolvenmark {

namespace {

// Three box blurs approach a Gaussian of deviation `sigma`: the box half-widths that do it best
// (W. Jarosz, "Fast Image Convolutions", 2001).
std::array<int, 3> boxRadii(double sigma) {
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> radii{};
    for (int i = 0; i < 3; ++i) {
        radii[static_cast<std::size_t>(i)] = ((i < m ? lower : upper) - 1) / 2;
    }
    return radii;
}

// One box pass along a line of `count` premultiplied pixels `stride` apart; outside the picture is clear.
void boxLine(const QRgb* source, QRgb* target, int count, int stride, int radius) {
    const int window = 2 * radius + 1;
    std::array<long, 4> sum{};
    const auto add = [&](QRgb pixel, long sign) {
        sum[0] += sign * qAlpha(pixel);
        sum[1] += sign * qRed(pixel);
        sum[2] += sign * qGreen(pixel);
        sum[3] += sign * qBlue(pixel);
    };
    for (int i = 0; i <= std::min(radius, count - 1); ++i) {
        add(source[i * stride], 1);
    }
    for (int i = 0; i < count; ++i) {
        // Rounded, not cut: a faint edge must not drain away over six passes.
        const auto mean = [&](std::size_t channel) { return static_cast<int>((sum[channel] + window / 2) / window); };
        target[i * stride] = qRgba(mean(1), mean(2), mean(3), mean(0));
        if (const int entering = i + radius + 1; entering < count) {
            add(source[entering * stride], 1);
        }
        if (const int leaving = i - radius; leaving >= 0) {
            add(source[leaving * stride], -1);
        }
    }
}

} // namespace

QImage BlurModifier::apply(const QImage& image) const {
    const double sigma = radius * image.devicePixelRatio();
    if (image.isNull() || !(sigma > 0.25)) {
        return image;
    }
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = result.width();
    const int h = result.height();
    std::vector<QRgb> scratch(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // 32-bit rows are always packed: a row is `w` pixels.
    auto* pixels = reinterpret_cast<QRgb*>(result.bits());
    for (const int box : boxRadii(std::min(sigma, 200.0))) {
        for (int y = 0; y < h; ++y) {
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * w;
            boxLine(pixels + row, scratch.data() + row, w, 1, box);
        }
        for (int x = 0; x < w; ++x) {
            boxLine(scratch.data() + x, pixels + x, h, w, box);
        }
    }
    return result;
}

QPixmap BlurModifier::apply(const QPixmap& pixmap) const {
    if (pixmap.isNull() || !(radius > 0)) {
        return pixmap;
    }
    return QPixmap::fromImage(apply(pixmap.toImage()));
}

} // namespace tolvenmark
