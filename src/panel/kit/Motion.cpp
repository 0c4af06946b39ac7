#include "panel/kit/Motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvenmark {

namespace {

constexpr double settledWithin = 0.001;
constexpr double longestSettling = 10.0;

QEasingCurve bezier(QPointF c1, QPointF c2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

double omega(const Spring& spring) {
    return 2 * std::numbers::pi / std::max(spring.response, 1e-6);
}

// How far from its target the spring can be from `seconds` on: the envelope of the oscillation, or the
// distance itself where there is none (it only shrinks).
double distanceBound(const Spring& spring, double seconds) {
    const double zeta = std::max(spring.dampingFraction, 0.0);
    if (zeta < 1) {
        return std::exp(-zeta * omega(spring) * seconds) / std::sqrt(1 - zeta * zeta);
    }
    return std::abs(1 - springValue(spring, seconds));
}

} // namespace

QEasingCurve easingCurve(Curve curve) {
    switch (curve) {
    case Curve::linear:
        return QEasingCurve(QEasingCurve::Linear);
    case Curve::easeIn:
        return bezier({0.42, 0}, {1, 1});
    case Curve::easeOut:
        return bezier({0, 0}, {0.58, 1});
    case Curve::easeInOut:
        return bezier({0.42, 0}, {0.58, 1});
    }
    return QEasingCurve(QEasingCurve::Linear);
}

double springValue(const Spring& spring, double seconds) {
    const double t = std::max(seconds, 0.0);
    const double w = omega(spring);
    const double zeta = std::max(spring.dampingFraction, 0.0);
    if (zeta < 1) {
        // Underdamped: a decaying oscillation around the target.
        const double wd = w * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w * t) * (std::cos(wd * t) + zeta * w / wd * std::sin(wd * t));
    }
    if (zeta == 1) {
        return 1 - std::exp(-w * t) * (1 + w * t);
    }
    // Overdamped: two real decay rates, the slower one dominating.
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -w * (zeta - root);
    const double r2 = -w * (zeta + root);
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double settlingDuration(const Spring& spring) {
    if (distanceBound(spring, longestSettling) > settledWithin) {
        return longestSettling;
    }
    // The bound only falls, so the moment it crosses the limit is found by halving.
    double low = 0;
    double high = longestSettling;
    for (int i = 0; i < 50; ++i) {
        const double middle = (low + high) / 2;
        (distanceBound(spring, middle) > settledWithin ? low : high) = middle;
    }
    return high;
}

double duration(const Motion& motion) {
    if (const auto* timing = std::get_if<Timing>(&motion)) {
        return std::max(timing->duration, 0.0);
    }
    return settlingDuration(std::get<Spring>(motion));
}

double progressAt(const Motion& motion, double seconds) {
    if (const auto* timing = std::get_if<Timing>(&motion)) {
        if (timing->duration <= 0) {
            return 1;
        }
        return easingCurve(timing->curve).valueForProgress(std::clamp(seconds / timing->duration, 0.0, 1.0));
    }
    const auto& spring = std::get<Spring>(motion);
    return seconds >= settlingDuration(spring) ? 1.0 : springValue(spring, seconds);
}

} // namespace tolvenmark
