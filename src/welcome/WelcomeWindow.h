#pragma once

#include <QWidget>
#include <functional>

namespace tolvenmark {

// The welcome window itself: a fixed-size ordinary window whose close request (its close button, "Get
// Started", or Return anywhere in it) goes to `onCloseRequest` instead of closing it; only closeNow() closes
// it, which tells `onClosing` first.
class WelcomeWindow : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeWindow(QWidget* parent = nullptr);

    std::function<void()> onCloseRequest;
    std::function<void()> onClosing;

    // Closes without asking again.
    void closeNow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_letsClose = false;
};

} // namespace tolvenmark
