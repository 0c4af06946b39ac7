#include "settingswindow/IgnoredAppRow.h"

#include "panel/kit/Colors.h"
#include "settingswindow/FormPieces.h"
#include "support/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tolvenmark {

namespace {

constexpr int iconSize = 16;

} // namespace

IgnoredAppRow::IgnoredAppRow(const std::string& app, const IgnoredAppLook& look, std::function<void()> remove,
                             QWidget* parent)
    : QWidget(parent), m_app(app), m_icon(new QLabel), m_name(new QLabel(look.name)), m_remove(new QToolButton) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QIcon icon = ignoredAppIcon(
        look.icon, [](const QString& name) { return QIcon::fromTheme(name); }, *style());
    m_icon->setPixmap(icon.pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    m_icon->setFixedSize(iconSize, iconSize);
    m_name->setTextFormat(Qt::PlainText);
    layout->addWidget(m_icon);
    layout->addWidget(m_name, 1);

    m_remove->setAutoRaise(true);
    m_remove->setIcon(glyphIcon(Glyph::minusCircleFill, secondaryText(palette())));
    //: Tooltip of the button that removes an app from the list
    m_remove->setToolTip(localized("IgnoredAppRow", "Remove"));
    //: Settings, spoken name of the button that removes an app from the list; %1 is the app's name
    m_remove->setAccessibleName(localized("IgnoredAppRow", "Remove %1").arg(look.removeName));
    layout->addWidget(m_remove);
    connect(m_remove, &QToolButton::clicked, this, [remove = std::move(remove)] { remove(); });
}

} // namespace tolvenmark
