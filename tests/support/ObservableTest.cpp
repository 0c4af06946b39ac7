/*
 * Tests assignIfChanged and assignAndNotify through a small model whose setters use them. The
 * first stores and notifies, returning true, only when the new value differs from the stored one;
 * the second stores and notifies on every write. QSignalSpy counts the emitted signals, and a
 * connected lambda shows the value is already stored when the signal arrives.
 */
#include "support/Observable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {
namespace {

// A Q_OBJECT class in a .cpp file, which is why the file includes its own moc output at the end.
class Model : public QObject {
    Q_OBJECT

public:
    const std::optional<std::string>& name() const { return m_name; }
    bool setName(std::optional<std::string> name) {
        return assignIfChanged(m_name, std::move(name), this, &Model::nameChanged);
    }

    const std::vector<int>& history() const { return m_history; }
    void setHistory(std::vector<int> history) {
        assignAndNotify(m_history, std::move(history), this, &Model::historyChanged);
    }

Q_SIGNALS:
    void nameChanged();
    void historyChanged();

private:
    std::optional<std::string> m_name;
    std::vector<int> m_history;
};

TEST(Observable, ASetterNotifiesOnlyWhenTheValueDiffers) {
    Model model;
    QSignalSpy changes(&model, &Model::nameChanged);
    // nullopt over nullopt is no change. Only "a", "b" and the final nullopt differ from what was
    // stored, giving three signals.
    EXPECT_FALSE(model.setName(std::nullopt));
    EXPECT_TRUE(model.setName("a"));
    EXPECT_FALSE(model.setName("a"));
    EXPECT_TRUE(model.setName("b"));
    EXPECT_TRUE(model.setName(std::nullopt));
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.name(), std::nullopt);
}

// The signal comes after the value is stored, so a listener reads the new value.
TEST(Observable, ListenersReadTheNewValue) {
    Model model;
    std::optional<std::string> seen;
    QObject::connect(&model, &Model::nameChanged, [&] { seen = model.name(); });
    model.setName("new");
    EXPECT_EQ(seen, "new");
}

TEST(Observable, TheAlwaysNotifyVariantNotifiesEveryWrite) {
    Model model;
    QSignalSpy changes(&model, &Model::historyChanged);
    model.setHistory({1});
    model.setHistory({1});
    model.setHistory({1});
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.history(), std::vector<int>{1});
}

} // namespace
} // namespace tolvenmark

#include "ObservableTest.moc"
