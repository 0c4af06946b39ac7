/*
 * Finds an open top-level message box by object name. Only when none is found does it create one,
 * name it and mark it delete-on-close. It then shows, raises and activates whichever box it has.
 */
#include "services/SingleBox.h"

#include <QApplication>
#include <QMessageBox>

namespace tolvenmark {

void showSingleBox(const QString& name, const std::function<QMessageBox*()>& make) {
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) {
            box = qobject_cast<QMessageBox*>(widget);
        }
    }
    if (!box) {
        box = make();
        box->setObjectName(name);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    }
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace tolvenmark
