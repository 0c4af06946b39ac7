#pragma once

#include "health/HealthSnapshot.h"
#include "support/Date.h"
#include "support/MainThreadTask.h"

#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

namespace tolvenmark {

class AppMenuButton;
class LastChecked;
class Surface;

// The panel's foot: when the reading was taken, and the gear that opens the app menu beside itself. The
// gear reaches 5 pt past the footer's trailing edge.
class PanelFooter : public QWidget {
    Q_OBJECT

public:
    PanelFooter(Surface& surface, std::function<void(QRect)> showAppMenu, Clock now = systemNow,
                TaskScheduling scheduling = {}, QWidget* parent = nullptr);

    void setSnapshot(const std::optional<HealthSnapshot>& snapshot);

    LastChecked& lastChecked() const { return *m_lastChecked; }
    AppMenuButton& menuButton() const { return *m_button; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();

    LastChecked* m_lastChecked;
    AppMenuButton* m_button;
};

} // namespace tolvenmark
