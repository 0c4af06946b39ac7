/*
 * Lays out children along one axis through place(), which sizes each kept entry and then walks
 * them, giving spare room to stretches and aligning each across. Overhang is a widget property for
 * leaf widgets and computed by a stack for its own widget, so nested stacks report how far their
 * children reach. sizeHint, heightForWidth and setGeometry strip or add that overhang around
 * place().
 */
#include "panel/kit/PanelStack.h"

#include <QPointer>
#include <QSpacerItem>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace tolvenmark {

namespace {

constexpr const char* overhangProperty = "tolvenmarkOverhang";

QMargins overhangOfItem(const QLayoutItem* item) {
    return item->widget() != nullptr ? overhangOf(item->widget()) : QMargins();
}

} // namespace

QMargins overhangOf(const QWidget* widget) {
    // A widget laid out by a PanelStack reports its stack's computed overhang, not any property
    // set on it.
    if (const auto* stack = qobject_cast<const PanelStack*>(widget->layout())) {
        return stack->overhang();
    }
    return widget->property(overhangProperty).value<QMargins>();
}

void setOverhang(QWidget* widget, QMargins overhang) {
    widget->setProperty(overhangProperty, QVariant::fromValue(overhang));
    // So the parent layout asks again for the hint, which includes the overhang.
    widget->updateGeometry();
}

struct PanelStack::Entry {
    QLayoutItem* item;
    std::optional<Alignment> alignment;
    bool isStretch;
    std::optional<int> space = std::nullopt;
    QPointer<const QWidget> spaceFor = nullptr;
    bool hasSpace = false; // a spacing tied to a view

    // A plain spacing always shows; a tied one shows only while its view still exists (the
    // QPointer is not null) and is not hidden.
    bool isSpaceShown() const { return space && !(hasSpace && (spaceFor.isNull() || spaceFor->isHidden())); }
};

struct PanelStack::Placed {
    QLayoutItem* item;
    QRect rect; // the place given, in content coordinates, without the item's overhang
};

PanelStack::PanelStack(Qt::Orientation orientation, QWidget* parent) : QLayout(parent), m_orientation(orientation) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// The stack owns every item, including the QWidgetItems it wraps widgets in; takeAt hands an item
// back to the caller.
PanelStack::~PanelStack() {
    for (const Entry& entry : m_entries) {
        delete entry.item;
    }
}

void PanelStack::setCrossAlignment(Alignment alignment) {
    m_alignment = alignment;
    invalidate();
}

void PanelStack::addStretch() {
    // Stretches are zero-sized spacers; their size is decided in place().
    m_entries.push_back({new QSpacerItem(0, 0), std::nullopt, true});
    invalidate();
}

void PanelStack::addSpacing(int size, const QWidget* onlyWith) {
    m_entries.push_back({new QSpacerItem(0, 0), std::nullopt, false, std::max(size, 0), onlyWith, onlyWith != nullptr});
    invalidate();
}

void PanelStack::addWidget(QWidget* widget, Alignment alignment) {
    addChildWidget(widget);
    m_entries.push_back({new QWidgetItem(widget), alignment, false});
    invalidate();
}

void PanelStack::addItem(QLayoutItem* item) {
    m_entries.push_back({item, std::nullopt, false});
    invalidate();
}

QLayoutItem* PanelStack::itemAt(int index) const {
    return index >= 0 && index < count() ? m_entries[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* PanelStack::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = m_entries[static_cast<std::size_t>(index)].item;
    m_entries.erase(m_entries.begin() + index);
    invalidate();
    return item;
}

int PanelStack::count() const {
    return static_cast<int>(m_entries.size());
}

std::vector<PanelStack::Placed> PanelStack::place(QSize content) const {
    const bool vertical = m_orientation == Qt::Vertical;
    const auto mainOf = [vertical](QSize size) { return vertical ? size.height() : size.width(); };
    const auto crossOf = [vertical](QSize size) { return vertical ? size.width() : size.height(); };
    const int crossRoom = crossOf(content);

    struct Sized {
        const Entry* entry;
        int main;
        int cross;
    };
    std::vector<Sized> sized;
    int stretches = 0;
    for (const Entry& entry : m_entries) {
        if (entry.isStretch) {
            sized.push_back({&entry, 0, 0});
            ++stretches;
            continue;
        }
        if (entry.space) {
            // A hidden spacing is not pushed, so it takes neither its size nor a spacing gap.
            if (entry.isSpaceShown()) {
                sized.push_back({&entry, *entry.space, 0});
            }
            continue;
        }
        // Hidden widgets report isEmpty and are skipped, so they take no spacing either.
        if (entry.item->isEmpty()) {
            continue;
        }
        const QMargins overhang = overhangOfItem(entry.item);
        const QSize hint = entry.item->sizeHint().shrunkBy(overhang);
        const Alignment alignment = entry.alignment.value_or(m_alignment);
        // fill takes the whole cross room; the other alignments take the hint, capped at the room.
        const int cross = alignment == Alignment::fill ? crossRoom : std::min(crossOf(hint), crossRoom);
        int main = mainOf(hint);
        // The item measures with its overhang, so the width is asked with it added back and the
        // answer has it removed: cross 100 and overhang 4 all round, heightForWidth(108) of 50
        // gives 42.
        if (vertical && entry.item->hasHeightForWidth()) {
            main = entry.item->heightForWidth(cross + overhang.left() + overhang.right()) - overhang.top() -
                   overhang.bottom();
        }
        sized.push_back({&entry, std::max(main, 0), std::max(cross, 0)});
    }
    if (sized.empty()) {
        return {};
    }
    // One spacing between each pair of kept entries, stretches included: three entries at spacing
    // 12 use 24 before their sizes.
    int used = static_cast<int>(sized.size() - 1) * std::max(spacing(), 0);
    for (const Sized& item : sized) {
        used += item.main;
    }
    // When content overflows, extra is 0: items keep their sizes and run past the end.
    const int extra = std::max(mainOf(content) - used, 0);

    std::vector<Placed> placed;
    int position = 0;
    int stretchIndex = 0;
    for (const Sized& item : sized) {
        int main = item.main;
        // Extra 10 over 3 stretches: 10 / 3 = 3 each with remainder 1, so the sizes are 4, 3, 3.
        if (item.entry->isStretch && stretches > 0) {
            // The remainder goes to the first stretches, a pixel each.
            main = extra / stretches + (stretchIndex++ < extra % stretches ? 1 : 0);
        }
        int crossPosition = 0;
        switch (item.entry->alignment.value_or(m_alignment)) {
        case Alignment::leading:
        case Alignment::fill:
            break;
        case Alignment::center:
            crossPosition = (crossRoom - item.cross) / 2;
            break;
        case Alignment::trailing:
            crossPosition = crossRoom - item.cross;
            break;
        }
        const QRect rect = vertical ? QRect(crossPosition, position, item.cross, main)
                                    : QRect(position, crossPosition, main, item.cross);
        placed.push_back({item.entry->item, rect});
        position += main + std::max(spacing(), 0);
    }
    return placed;
}

// Sums visible main sizes plus the gaps and takes the widest cross size; a stretch adds no size
// but counts for gaps, so two items with a stretch between them get two gaps.
QSize PanelStack::contentSizeHint() const {
    const bool vertical = m_orientation == Qt::Vertical;
    int main = 0;
    int cross = 0;
    int visible = 0;
    for (const Entry& entry : m_entries) {
        if (entry.isStretch) {
            ++visible;
            continue;
        }
        if (entry.space) {
            if (entry.isSpaceShown()) {
                ++visible;
                main += *entry.space;
            }
            continue;
        }
        if (entry.item->isEmpty()) {
            continue;
        }
        ++visible;
        const QSize hint = entry.item->sizeHint().shrunkBy(overhangOfItem(entry.item));
        main += vertical ? hint.height() : hint.width();
        cross = std::max(cross, vertical ? hint.width() : hint.height());
    }
    main += std::max(visible - 1, 0) * std::max(spacing(), 0);
    return vertical ? QSize(cross, main) : QSize(main, cross);
}

// Places the children at the stack's own hint, grows each rect by its child's overhang and reports
// how far their union reaches past the content on each side; since the union starts from the
// bounds, no side is negative.
QMargins PanelStack::overhang() const {
    const QSize content = contentSizeHint();
    const QRect bounds(QPoint(0, 0), content);
    QRect reach = bounds;
    for (const Placed& item : place(content)) {
        reach = reach.united(item.rect.marginsAdded(overhangOfItem(item.item)));
    }
    return {bounds.left() - reach.left(), bounds.top() - reach.top(), reach.right() - bounds.right(),
            reach.bottom() - bounds.bottom()};
}

QSize PanelStack::sizeHint() const {
    return contentSizeHint().grownBy(overhang());
}

// Along the axis the minimum is the whole hint; across it is 0, so the stack may be narrower than
// its children.
QSize PanelStack::minimumSize() const {
    const QSize hint = sizeHint();
    return m_orientation == Qt::Vertical ? QSize(0, hint.height()) : QSize(hint.width(), 0);
}

void PanelStack::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // The rect given includes the stack's overhang; place() divides only the content inside it,
    // and each child's rect then gets its own overhang back.
    const QRect content = rect.marginsRemoved(overhang());
    for (const Placed& item : place(content.size())) {
        const QRect given = item.rect.translated(content.topLeft()).marginsAdded(overhangOfItem(item.item));
        if (QWidget* widget = item.item->widget()) {
            widget->setGeometry(given);
        } else {
            item.item->setGeometry(given);
        }
    }
}

bool PanelStack::hasHeightForWidth() const {
    if (m_orientation != Qt::Vertical) {
        return false;
    }
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& entry) {
        // Only a vertical stack trades width for height, and only when some widget item does.
        return !entry.isStretch && !entry.space && entry.item->hasHeightForWidth();
    });
}

// Places at the content width and zero height, so extra is 0 and stretches get nothing; the lowest
// bottom edge plus the overhang is the height.
int PanelStack::heightForWidth(int width) const {
    const QMargins overhang = this->overhang();
    const int contentWidth = std::max(width - overhang.left() - overhang.right(), 0);
    int bottom = 0;
    for (const Placed& item : place(QSize(contentWidth, 0))) {
        bottom = std::max(bottom, item.rect.bottom() + 1);
    }
    return bottom + overhang.top() + overhang.bottom();
}

// Tells a parent layout that the stack wants to grow in neither direction.
Qt::Orientations PanelStack::expandingDirections() const {
    return {};
}

} // namespace tolvenmark
