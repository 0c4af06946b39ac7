#pragma once

#include <QString>
#include <functional>

class QMessageBox;

namespace tolvenmark {

// Brings forward the one non-modal box called `name`, making it with `make` when none is open; it is deleted on
// close. A second choice of the same menu item raises the open box instead of stacking another.
void showSingleBox(const QString& name, const std::function<QMessageBox*()>& make);

} // namespace tolvenmark
