#pragma once

#include <QWidget>
#include <optional>
#include <vector>

namespace tolvenmark {

// How a capsule of a change bar is coloured: the value before (tertiary), the value after (secondary, or green
// when the restart improved it).
enum class ChangeTone { before, after, improved };

// One capsule of the bar, from its leading edge: `fraction` of the track's width.
struct ChangeCapsule {
    double fraction = 0;
    ChangeTone tone = ChangeTone::before;
    double opacity = 1;

    bool operator==(const ChangeCapsule&) const = default;
};

// The capsules over the track, back to front, on a scale of max(1, before, after): without an after value
// the before value alone; with one, the larger value at 0.45 behind the smaller one, opaque. When neither
// is larger, the after value lies in front.
std::vector<ChangeCapsule> changeBarCapsules(double before, std::optional<double> after, bool improved);

// A reading before and after a restart, compared as two capsules on one track, 5 pt high and at least 80 pt
// wide. Not read by assistive technology: its row says the values.
class ChangeBar : public QWidget {
    Q_OBJECT

public:
    ChangeBar(double before, std::optional<double> after, bool improved, QWidget* parent = nullptr);

    const std::vector<ChangeCapsule>& capsules() const { return m_capsules; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<ChangeCapsule> m_capsules;
};

} // namespace tolvenmark
