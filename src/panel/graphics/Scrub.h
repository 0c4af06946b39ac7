#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace tolvenmark {

// What the pointer rests on in a card's graphic: the header shows its read-out in place of its line, and the
// card tints its glow with its colour.
struct Scrub {
    struct Segment {
        int index; // a slot of the pressure strip
        bool operator==(const Segment&) const = default;
    };
    struct Swap {
        bool operator==(const Swap&) const = default;
    };
    struct Uptime {
        bool operator==(const Uptime&) const = default;
    };
    struct Awake {
        bool operator==(const Awake&) const = default;
    };
    struct Disk { // the free-disk row of the after-restart banner
        bool operator==(const Disk&) const = default;
    };
    using Target = std::variant<Segment, Swap, Uptime, Awake, Disk>;

    Target target;
    QString readout;
    QColor color;

    bool operator==(const Scrub&) const = default;
};

// The card's scrub, which its graphics write while the pointer moves over them (a binding in the design).
// The card owns one per showing and hands it to its graphics and header; each graphic clears only a scrub of
// its own, so moving straight from one graphic to another never clears the newer read-out.
class ScrubState : public QObject {
    Q_OBJECT

public:
    explicit ScrubState(QObject* parent = nullptr);

    const std::optional<Scrub>& value() const { return m_value; }
    void set(std::optional<Scrub> scrub);
    // Clears the scrub only when `isOwn` says its target belongs to the caller.
    void clearIf(const std::function<bool(const Scrub::Target&)>& isOwn);

Q_SIGNALS:
    void changed();

private:
    std::optional<Scrub> m_value;
};

// The scrub left after a graphic's hover ended: none when `current` was the graphic's own, else unchanged.
std::optional<Scrub> afterHoverEnded(const std::optional<Scrub>& current,
                                     const std::function<bool(const Scrub::Target&)>& isOwn);

} // namespace tolvenmark
