#include "services/FeedbackAddressBox.h"

#include "services/FeedbackMail.h"
#include "support/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tolvenmark {

namespace {

constexpr char boxName[] = "tolvenmarkFeedbackAddressBox";

QMessageBox* openBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(boxName)) {
            return qobject_cast<QMessageBox*>(widget);
        }
    }
    return nullptr;
}

} // namespace

void showFeedbackAddress() {
    QMessageBox* box = openBox();
    if (!box) {
        const QString address = QString::fromLatin1(supportAddress);
        //: Title of the window shown by Send Feedback… when no mail program is set up
        const QString title = localized("FeedbackAddressBox", "Send Feedback");
        //: Send Feedback… without a mail program; the argument is the address, like feedback@tolvenmark.org
        const QString text = localized("FeedbackAddressBox", "No mail program is set up: write to %1 from any mail "
                                                             "account.");
        box = new QMessageBox(QMessageBox::Information, title, text.arg(address), QMessageBox::Ok);
        box->setObjectName(QLatin1String(boxName));
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        //: Button beside OK that copies the feedback address to the clipboard
        QPushButton* copy = box->addButton(localized("FeedbackAddressBox", "Copy Address"), QMessageBox::ActionRole);
        QObject::connect(copy, &QPushButton::clicked, box,
                         [address] { QGuiApplication::clipboard()->setText(address); });
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    }
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace tolvenmark
