#pragma once

#include "panel/kit/Glyphs.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace tolvenmark {

// The pieces both changing settings tabs are built from, so that they look alike.

// "Reset to Defaults" at the trailing edge, 8 pt below what it follows. No confirmation.
class ResetButton : public QWidget {
    Q_OBJECT

public:
    explicit ResetButton(std::function<void()> action, QWidget* parent = nullptr);
    QPushButton& button() const { return *m_button; }

private:
    QPushButton* m_button;
};

// The explanation under a section: a smaller font in the secondary colour, across the whole width, wrapped.
QLabel* makeNote(const QString& text, QWidget* parent = nullptr);

// The smaller second line of a row, under its title.
QLabel* makeCaption(const QString& text, QWidget* parent = nullptr);

// One of our symbols as an icon, `size` points square, for tabs and buttons.
QIcon glyphIcon(Glyph glyph, const QColor& color, int size = 16);

// One section of a form: an optional header, a box of rows, and an optional footer under the box.
class FormSection : public QWidget {
    Q_OBJECT

public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    QGroupBox& box() const { return *m_box; }
    QVBoxLayout& rows() const { return *m_rows; }
    // The footer, replacing one set before; null removes it.
    void setFooter(QWidget* footer);
    QWidget* footer() const { return m_footer; }

    // A checkbox titled `title`, with `caption` under its text.
    QCheckBox* addToggle(const QString& title, const std::optional<QString>& caption = std::nullopt);
    // A pop-up picker at the right of its title and caption.
    QComboBox* addPicker(const QString& title, const std::optional<QString>& caption = std::nullopt);
    // A number field at the right of a title that the caller keeps up to date (`titleLabel`).
    QSpinBox* addStepper(QLabel*& titleLabel, const std::optional<QString>& caption = std::nullopt);
    // Any widget across the whole row.
    void addRow(QWidget* row);

private:
    void addTitled(QWidget* control, QLabel* title, const std::optional<QString>& caption);

    QGroupBox* m_box;
    QVBoxLayout* m_rows;
    QVBoxLayout* m_layout;
    QWidget* m_footer = nullptr;
};

// A tab's grouped form in a fixed frame; what does not fit scrolls.
class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    SettingsForm(QSize size, QWidget* parent = nullptr);

    FormSection* addSection(const QString& header = {});
    // Takes away every section and widget, keeping the scroll position for what comes in their place.
    void clear();
    // A widget between the sections, such as a footer of a section without rows.
    void addWidget(QWidget* widget);
    QVBoxLayout& sections() const { return *m_sections; }

private:
    QVBoxLayout* m_sections;
};

} // namespace tolvenmark
