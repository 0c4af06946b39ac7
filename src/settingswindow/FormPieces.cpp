#include "settingswindow/FormPieces.h"

#include "panel/kit/Colors.h"
#include "support/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

namespace tolvenmark {

namespace {

constexpr double smallerText = 0.85;

QFont smaller(QFont font) {
    font.setPointSizeF(font.pointSizeF() * smallerText);
    return font;
}

// A wheel turned over a control the user has not chosen scrolls the form: passing over a picker or a stepper
// must not change a setting. Ignored here, the event goes on to the control's parents, up to the form.
class WheelOnlyWhenFocused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus()) {
            return false;
        }
        event->ignore();
        return true;
    }
};

void turnOnlyWhenFocused(QWidget* control) {
    // Not focused by the wheel either, or the first notch would choose it.
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelOnlyWhenFocused(control));
}

} // namespace

ResetButton::ResetButton(std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      //: Settings button that puts the tab's settings back to their defaults
      m_button(new QPushButton(localized("ResetButton", "Reset to Defaults"), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addStretch();
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
}

QIcon glyphIcon(Glyph glyph, const QColor& color, int size) {
    QIcon icon;
    for (const int ratio : {1, 2}) {
        QPixmap pixmap(size * ratio, size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        drawGlyph(painter, glyph, QRectF(0, 0, size, size), color);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QLabel* makeNote(const QString& text, QWidget* parent) {
    auto* note = new QLabel(text, parent);
    note->setFont(smaller(note->font()));
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // as word wrap set it: its height follows the width it is given
    note->setSizePolicy(policy);
    setTextStrength(note, secondaryText);
    return note;
}

QLabel* makeCaption(const QString& text, QWidget* parent) {
    return makeNote(text, parent);
}

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent), m_box(new QGroupBox(header, this)), m_rows(new QVBoxLayout(m_box)),
      m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addWidget(m_box);
    m_rows->setSpacing(10);
}

void FormSection::setFooter(QWidget* footer) {
    if (m_footer == footer) {
        return;
    }
    delete m_footer;
    m_footer = footer;
    if (footer) {
        m_layout->addWidget(footer);
    }
}

void FormSection::addRow(QWidget* row) {
    m_rows->addWidget(row);
}

QCheckBox* FormSection::addToggle(const QString& title, const std::optional<QString>& caption) {
    auto* toggle = new QCheckBox(title);
    if (!caption) {
        addRow(toggle);
        return toggle;
    }
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(toggle);
    auto* captionLabel = makeCaption(*caption);
    // Under the checkbox's text, not under its box.
    const QStyle* style = toggle->style();
    const int indent = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, toggle) +
                       style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, toggle);
    captionLabel->setContentsMargins(indent, 0, 0, 0);
    layout->addWidget(captionLabel);
    addRow(row);
    return toggle;
}

void FormSection::addTitled(QWidget* control, QLabel* title, const std::optional<QString>& caption) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QWidget;
    auto* labelLayout = new QVBoxLayout(label);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    labelLayout->setSpacing(1);
    title->setWordWrap(true);
    labelLayout->addWidget(title);
    if (caption) {
        labelLayout->addWidget(makeCaption(*caption));
    }
    title->setBuddy(control);
    turnOnlyWhenFocused(control);
    layout->addWidget(label, 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    addRow(row);
}

QComboBox* FormSection::addPicker(const QString& title, const std::optional<QString>& caption) {
    auto* picker = new QComboBox;
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    addTitled(picker, new QLabel(title), caption);
    return picker;
}

QSpinBox* FormSection::addStepper(QLabel*& titleLabel, const std::optional<QString>& caption) {
    auto* stepper = new QSpinBox;
    titleLabel = new QLabel;
    addTitled(stepper, titleLabel, caption);
    return stepper;
}

SettingsForm::SettingsForm(QSize size, QWidget* parent) : QScrollArea(parent) {
    setFixedSize(size);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(20, 16, 20, 16);
    m_sections->setSpacing(14);
    m_sections->addStretch();
    setWidget(content);
}

FormSection* SettingsForm::addSection(const QString& header) {
    auto* section = new FormSection(header);
    addWidget(section);
    return section;
}

void SettingsForm::clear() {
    while (m_sections->count() > 1) { // the closing stretch stays
        const std::unique_ptr<QLayoutItem> item(m_sections->takeAt(0));
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
    }
}

void SettingsForm::addWidget(QWidget* widget) {
    // Before the closing stretch, which keeps short forms at the top.
    m_sections->insertWidget(m_sections->count() - 1, widget);
    if (isVisible()) {
        // At once, not on the next turn of the event loop: laid out without it, the form would be shorter for
        // a moment, and its scroll position lost.
        widget->show();
    }
}

} // namespace tolvenmark
