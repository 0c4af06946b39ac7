#include "support/ChangeObserver.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tolvenmark {
namespace {

class Source : public QObject {
    Q_OBJECT

public:
    int a = 0;
    int b = 0;

    void setA(int value) {
        a = value;
        Q_EMIT aChanged();
    }
    void setB(int value) {
        b = value;
        Q_EMIT bChanged(value);
    }

Q_SIGNALS:
    void aChanged();
    void bChanged(int value);
};

// A consumer that records what its handler saw.
class Consumer : public QObject {
public:
    explicit Consumer(Source& source, std::function<void(Consumer&)> extra = {})
        : m_source(source), m_extra(std::move(extra)) {
        observe(this, [this] { handle(); }).watch(&m_source, &Source::aChanged).watch(&m_source, &Source::bChanged);
    }

    std::vector<std::pair<int, int>> seen;

private:
    void handle() {
        seen.emplace_back(m_source.a, m_source.b);
        if (m_extra) {
            m_extra(*this);
        }
    }

    Source& m_source;
    std::function<void(Consumer&)> m_extra;
};

// Turns the event loop until everything posted so far (and what that posts in turn) has run.
void turn() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
    }
}

using Seen = std::vector<std::pair<int, int>>;

TEST(ChangeObserver, ABurstGivesOneRunAfterTheLastChangeWasApplied) {
    Source source;
    Consumer consumer(source);
    source.setA(1);
    source.setB(2);
    source.setA(3);
    EXPECT_TRUE(consumer.seen.empty()); // never inside the change itself
    turn();
    EXPECT_EQ(consumer.seen, (Seen{{3, 2}}));
}

TEST(ChangeObserver, ReArmsForTheNextChange) {
    Source source;
    Consumer consumer(source);
    source.setA(1);
    turn();
    source.setB(5);
    turn();
    turn();
    EXPECT_EQ(consumer.seen, (Seen{{1, 0}, {1, 5}}));
}

TEST(ChangeObserver, NothingRunsWithoutAChange) {
    Source source;
    Consumer consumer(source);
    turn();
    EXPECT_TRUE(consumer.seen.empty());
}

// The observation is armed again before the handler runs, so a change the handler makes is seen.
TEST(ChangeObserver, AChangeMadeByTheHandlerGivesOneMoreRun) {
    Source source;
    Consumer consumer(source, [&source](Consumer& self) {
        if (self.seen.size() == 1) {
            source.setA(10);
        }
    });
    source.setA(1);
    turn();
    EXPECT_EQ(consumer.seen, (Seen{{1, 0}, {10, 0}}));
}

TEST(ChangeObserver, NothingRunsOnceTheConsumerIsDestroyed) {
    Source source;
    int runs = 0;
    auto consumer = std::make_unique<Consumer>(source, [&runs](Consumer&) { ++runs; });
    source.setA(1);
    consumer.reset(); // a run was pending
    turn();
    source.setA(2); // no one listens any more
    turn();
    EXPECT_EQ(runs, 0);
}

TEST(ChangeObserver, EachConsumerGetsItsOwnRun) {
    Source source;
    Consumer first(source);
    Consumer second(source);
    source.setB(4);
    turn();
    EXPECT_EQ(first.seen, (Seen{{0, 4}}));
    EXPECT_EQ(second.seen, (Seen{{0, 4}}));
}

} // namespace
} // namespace tolvenmark

#include "ChangeObserverTest.moc"
