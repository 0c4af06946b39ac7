#include "services/AboutBox.h"

#include "services/AppVersion.h"
#include "services/SingleBox.h"
#include "support/Text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace tolvenmark {

namespace {

constexpr char boxName[] = "tolvenmarkAboutBox";
// A window icon and three buttons with their spacing, as the common title bars draw them (the toolkit's own
// allowance is 50, which leaves room for a few letters).
constexpr int titleBarRoom = 120;

} // namespace

QString aboutVersionText(const AppVersion& version) {
    if (!version.version) {
        return {};
    }
    if (!version.build) {
        //: About window; the argument is the version, like 1.2
        return localized("AboutBox", "Version %1").arg(*version.version);
    }
    //: About window; the arguments are the version and the build, like 1.2 and 45 or a commit like 6ca3a91
    return localized("AboutBox", "Version %1 (%2)").arg(*version.version, *version.build);
}

int aboutBoxMinimumWidth(const QString& title) {
    // Title bars draw their text bold in about the application's size.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + titleBarRoom;
}

void showAboutBox() {
    showSingleBox(QLatin1String(boxName), [] {
        //: Title of the About window
        const QString title = localized("AboutBox", "About Tolvenmark");
        auto* box = new QMessageBox(QMessageBox::NoIcon, title, QStringLiteral("Tolvenmark"), QMessageBox::Ok);
        box->setInformativeText(aboutVersionText(AppVersion::current()));
        // The box sizes itself to its layout whenever it shows: a spacer across it is what holds it wider.
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            grid->addItem(new QSpacerItem(aboutBoxMinimumWidth(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        return box;
    });
}

} // namespace tolvenmark
