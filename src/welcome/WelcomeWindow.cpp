/*
 * Every close attempt, whether from the close button, close() or Return, becomes a call to
 * onCloseRequest and the window stays open. Only after closeNow() sets the flag does a close go
 * through, and onClosing runs then.
 */
#include "welcome/WelcomeWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace tolvenmark {

WelcomeWindow::WelcomeWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

void WelcomeWindow::closeNow() {
    m_letsClose = true;
    close();
}

void WelcomeWindow::closeEvent(QCloseEvent* event) {
    if (!m_letsClose) {
        event->ignore();
        if (onCloseRequest) {
            onCloseRequest();
        }
        return;
    }
    event->accept();
    if (onClosing) {
        onClosing();
    }
}

void WelcomeWindow::keyPressEvent(QKeyEvent* event) {
    // What no control took: Return acts as "Get Started", the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tolvenmark
