// Scenes of the small windows of the app menu: the About box and the feedback address shown without a mail
// program.
#include "Scene.h"
#include "services/AboutBox.h"
#include "services/FeedbackAddressBox.h"

#include <QApplication>
#include <QMessageBox>

namespace tolvenmark::screens {

namespace {

// The box the call opened, taken over by the scene.
SceneWidget openedBox(void (*open)()) {
    open();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            box->setAttribute(Qt::WA_DeleteOnClose, false);
            return {box, {}};
        }
    }
    return {new QWidget, {}};
}

} // namespace

TOLVENMARK_SCENE(about_box) {
    return openedBox(showAboutBox);
}

TOLVENMARK_SCENE(feedback_address) {
    return openedBox(showFeedbackAddress);
}

} // namespace tolvenmark::screens
