#include "services/FeedbackAddressBox.h"

#include "services/FeedbackMail.h"
#include "services/SingleBox.h"
#include "support/Text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace tolvenmark {

void showFeedbackAddress() {
    showSingleBox(QStringLiteral("tolvenmarkFeedbackAddressBox"), [] {
        const QString address = QString::fromLatin1(supportAddress);
        //: Title of the window shown by Send Feedback… when no mail program is set up
        const QString title = localized("FeedbackAddressBox", "Send Feedback");
        //: Send Feedback… without a mail program; the argument is the address, like feedback@tolvenmark.org
        const QString text = localized("FeedbackAddressBox", "No mail program is set up: write to %1 from any mail "
                                                             "account.");
        auto* box = new QMessageBox(QMessageBox::Information, title, text.arg(address), QMessageBox::Ok);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        //: Button beside OK that copies the feedback address to the clipboard
        QPushButton* copy = box->addButton(localized("FeedbackAddressBox", "Copy Address"), QMessageBox::ActionRole);
        QObject::connect(copy, &QPushButton::clicked, box,
                         [address] { QGuiApplication::clipboard()->setText(address); });
        return box;
    });
}

} // namespace tolvenmark
