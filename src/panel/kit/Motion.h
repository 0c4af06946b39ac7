#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <variant>

namespace tolvenmark {

// How a view moves from one state to the next. Timed curves are cubic Béziers (QEasingCurve::BezierSpline)
// with the usual control points; springs are closed-form, so any moment of them can be computed (and
// tested) without running an animation.

enum class Curve { linear, easeIn, easeOut, easeInOut };

struct Timing {
    Curve curve = Curve::easeInOut;
    double duration = 0.2; // seconds

    bool operator==(const Timing&) const = default;
};

// A critically damped or bouncy spring: `response` is the period of the undamped spring in seconds,
// `dampingFraction` 1 is critical, below it overshoots, above it creeps.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;

    bool operator==(const Spring&) const = default;
};

using Motion = std::variant<Timing, Spring>;

// What springs and moves become under Reduce Motion: ease-in-out over 0.2 s.
inline constexpr Timing reducedMotion{Curve::easeInOut, 0.2};

QEasingCurve easingCurve(Curve curve);

// The spring's position, from 0 at rest at t = 0 toward 1, at `seconds` (all three damping regimes; a
// negative time is 0).
double springValue(const Spring& spring, double seconds);

// When the spring stays within 0.1 % of its target, capped at 10 s (an undamped spring never settles).
double settlingDuration(const Spring& spring);

// How long `motion` runs, in seconds, and where it is (0...1, a spring may overshoot) at `seconds`.
double duration(const Motion& motion);
double progressAt(const Motion& motion, double seconds);

} // namespace tolvenmark
