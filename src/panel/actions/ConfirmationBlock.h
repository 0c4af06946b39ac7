#pragma once

#include "actions/RestartChecklist.h"
#include "actions/RestartRequest.h"
#include "panel/kit/Motion.h"
#include "panel/kit/MotionValue.h"
#include "panel/kit/PanelButton.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace tolvenmark {

class PanelStack;
class Surface;
class WrappedText;

// The mark before a checklist row: the orange warning triangle (read as "Warning"), a green tick or a
// bullet (both not read).
struct ChecklistMark {
    enum class Kind { warningTriangle, checkmark, bullet };
    Kind kind;
    QString spoken;     // empty: hidden from assistive technology
    double textOpacity; // of the row's text: 0.9 for a warning, 0.7 otherwise

    bool operator==(const ChecklistMark&) const = default;
};
ChecklistMark checklistMark(RestartChecklist::Row::Kind kind);

// One row of the checklist: its mark in a 14 pt column, then its text, wrapped. Read as one element.
class ChecklistLine : public QWidget {
    Q_OBJECT

public:
    ChecklistLine(Surface& surface, RestartChecklist::Row row, QWidget* parent = nullptr);

    const RestartChecklist::Row& row() const { return m_row; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface& m_surface;
    RestartChecklist::Row m_row;
};

// A checkbox drawn in the panel's ink: the confirmation's "Reopen windows when logging back in".
class PanelCheckBox : public PanelButton {
    Q_OBJECT

public:
    PanelCheckBox(Surface& surface, QString label, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The restart confirmation's block in the row's message line: the checklist's rows (or, before one
// arrives, that apps will ask about unsaved work), the reopen-windows box, and under the unticked box a
// note that fades in and out.
class ConfirmationBlock : public QWidget {
    Q_OBJECT

public:
    ConfirmationBlock(Surface& surface, QWidget* parent = nullptr);

    // With a motion, the old rows fade out as the new ones come (none: at once).
    void setChecklist(const std::optional<RestartChecklist>& checklist, const QLocale& locale,
                      std::optional<Motion> motion = std::nullopt);
    // The box and its note; the note fades when `animated`.
    void setReopenWindows(bool reopen, bool isAboutMemory, RestartRoute::Reopening reopening, bool animated);
    // While on, the block never gets shorter (rows that go leave their room behind), so that what is laid out
    // below it stays where it is; off, it takes its own height again.
    void setKeepsHeight(bool keeps);

    PanelCheckBox& reopenBox() const { return *m_box; }
    // What is shown, for tests: the rows' texts (or the fallback line) and the note (empty when hidden).
    QStringList shownLines() const;
    QString shownNote() const;
    std::vector<ChecklistLine*> lines() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The user ticked or unticked the box.
    void reopenWindowsToggled(bool reopen);

private:
    void fadeNote(bool shown, bool animated);

    Surface& m_surface;
    PanelStack* m_stack;
    QWidget* m_rows;
    PanelStack* m_rowStack;
    WrappedText* m_fallback;
    PanelCheckBox* m_box;
    WrappedText* m_note;
    MotionValue m_noteFade;
    bool m_keepsHeight = false;
};

} // namespace tolvenmark
