#include "services/AboutBox.h"

#include "services/AppVersion.h"
#include "support/Text.h"

#include <QApplication>
#include <QMessageBox>

namespace tolvenmark {

namespace {

constexpr char boxName[] = "tolvenmarkAboutBox";

} // namespace

void showAboutBox() {
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(boxName)) {
            box = qobject_cast<QMessageBox*>(widget);
        }
    }
    if (!box) {
        const AppVersion version = AppVersion::current();
        //: Title of the About window
        box = new QMessageBox(QMessageBox::NoIcon, localized("AboutBox", "About Tolvenmark"),
                              QStringLiteral("Tolvenmark"), QMessageBox::Ok);
        box->setObjectName(QLatin1String(boxName));
        //: About window; the arguments are the version and the build number, like 1.2 and 45
        box->setInformativeText(
            localized("AboutBox", "Version %1 (%2)").arg(version.versionText(), version.buildText()));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    }
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace tolvenmark
