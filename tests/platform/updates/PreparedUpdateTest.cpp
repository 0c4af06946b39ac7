/*
 * Tests parsePreparedUpdate, which reads package ids of the form name;version;arch;data, either
 * from prepared_ids in an [update] key file or from one id per line. Only name, version and arch
 * are kept. It also tests parseRebootRequiredPackages, which takes one package name per line.
 */
#include "platform/updates/PreparedUpdate.h"

#include "platform/updates/RebootRequired.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using Packages = std::vector<PendingPackage>;

struct PreparedCase {
    const char* name;
    const char* text;
    std::optional<Packages> expected;
};

class PreparedUpdateParse : public ::testing::TestWithParam<PreparedCase> {};
void PrintTo(const PreparedCase& c, std::ostream* os) {
    *os << c.name;
}

TEST_P(PreparedUpdateParse, ReadsThePackageIds) {
    const PreparedCase& c = GetParam();
    EXPECT_EQ(parsePreparedUpdate(c.text), c.expected);
}

// Ids with fewer than four fields or a space in the name are dropped, while an empty last field is
// accepted. Text with no ids, including an upgrade's releasever alone, gives nullopt rather than
// an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreparedUpdateParse,
    ::testing::Values(
        PreparedCase{"KeyFile",
                     "[update]\nprepared_ids=dbus;1.14.10-1;amd64;debian,kernel;6.12.9-200.fc41;x86_64;updates\n",
                     Packages{{"dbus", "1.14.10-1", "amd64"}, {"kernel", "6.12.9-200.fc41", "x86_64"}}},
        PreparedCase{"KeyFileWithSpaces", "[update]\nprepared_ids = dbus;1;amd64;debian\n",
                     Packages{{"dbus", "1", "amd64"}}},
        PreparedCase{"OneIdPerLine", "dbus;1;amd64;debian\nlibc6;2.36;amd64;debian\n",
                     Packages{{"dbus", "1", "amd64"}, {"libc6", "2.36", "amd64"}}},
        PreparedCase{"BadIdsAreSkipped", "[update]\nprepared_ids=only;three;fields,db us;1;a;d,ok;1;amd64;\n",
                     Packages{{"ok", "1", "amd64"}}},
        PreparedCase{"NoIds", "[update]\n", std::nullopt},
        PreparedCase{"AnUpgradeIsNoUpdate", "[update]\nreleasever=41\n", std::nullopt},
        PreparedCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RebootRequiredPackages, TakesOneNamePerLineAndSkipsGarbage) {
    // CRLF and surrounding spaces are trimmed, and blank lines are skipped. Lines with inner
    // spaces or a 0xff byte are dropped, and the last line is kept without a newline. Version and
    // arch stay empty.
    EXPECT_EQ(parseRebootRequiredPackages("linux-image-6.1.0-30-amd64\r\n\n  libc6 \nnot a name\n\xff\ndbus"),
              (Packages{{"linux-image-6.1.0-30-amd64", "", ""}, {"libc6", "", ""}, {"dbus", "", ""}}));
}

} // namespace
} // namespace tolvenmark
