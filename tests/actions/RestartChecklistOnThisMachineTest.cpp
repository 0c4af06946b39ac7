#include "actions/RestartChecklist.h"
#include "fakes/WaitUntil.h"
#include "support/OffMain.h"

#include <QObject>
#include <gtest/gtest.h>

// Reads the machine the tests run on, off the main thread as the surfaces do.
namespace tolvenmark {
namespace {

TEST(RestartChecklistOnThisMachine, ReadsOffTheMainThreadIntoRowsToShow) {
    QObject context;
    std::optional<std::optional<RestartChecklist>> delivered;
    runOffMain<RestartChecklist>(
        &context, [] { return RestartChecklist::read(); },
        [&](std::optional<RestartChecklist> checklist) { delivered = std::move(checklist); });
    ASSERT_TRUE(testing::waitUntil([&] { return delivered.has_value(); }));
    ASSERT_TRUE(delivered->has_value());

    const RestartChecklist& checklist = **delivered;
    EXPECT_FALSE(checklist.openApps.contains(QStringLiteral("Tolvenmark")));
    const auto rows = checklist.rows(QLocale());
    EXPECT_GE(rows.size(), 2U);
    EXPECT_LE(rows.size(), 3U);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.text.isEmpty());
    }
}

} // namespace
} // namespace tolvenmark
