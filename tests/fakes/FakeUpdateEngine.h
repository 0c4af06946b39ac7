#pragma once

#include "platform/updates/UpdateEngine.h"

namespace tolvenmark::testing {

// An update engine whose stored flag, feed and ability to check the test sets, counting the writes, starts and checks;
// the test plays its callbacks through `delegate`.
class FakeUpdateEngine : public UpdateEngine {
public:
    explicit FakeUpdateEngine(bool flag, bool feed = true, QString host = {})
        : flag(flag), feed(feed), host(std::move(host)) {}

    void setDelegate(UpdateEngineDelegate* d) override { delegate = d; }
    bool automaticallyChecks() const override { return flag; }
    void setAutomaticallyChecks(bool on) override {
        flag = on;
        ++writes;
    }
    bool hasFeed() const override { return feed; }
    QString feedHost() const override { return host; }
    void start() override { ++starts; }
    void checkForUpdates() override { ++checks; }
    bool canCheckNow() const override { return canCheck; }

    bool flag;
    bool feed;
    QString host;
    bool canCheck = true;
    int writes = 0;
    int starts = 0;
    int checks = 0;
    UpdateEngineDelegate* delegate = nullptr;
};

} // namespace tolvenmark::testing
