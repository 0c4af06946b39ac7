/*
 * Checks how xdgFolders turns HOME and the XDG_* variables into one user folder and an ordered
 * list of system folders, for the config and data kinds. Environment is a scope guard: it sets or
 * unsets each variable of a case and puts back the earlier state when it goes out of scope. Each
 * table row therefore runs in its own environment and leaves nothing behind for the next row or
 * test.
 */
#include "platform/desktop/XdgFolders.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace tolvenmark {
namespace {

// Sets the four variables of one case and restores them afterwards.
class Environment {
public:
    // Saves each variable's earlier value and whether it was set at all, before changing it. A
    // null value unsets the variable, which is how a row asks for the XDG default.
    explicit Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            m_saved.emplace_back(name, qgetenv(name), qEnvironmentVariableIsSet(name));
            if (value) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }
    ~Environment() {
        for (const auto& [name, value, wasSet] : m_saved) {
            if (wasSet) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }

private:
    // Name, earlier value and whether it was set. The flag tells unset apart from set-but-empty,
    // and the "empty means default" row depends on that difference.
    std::vector<std::tuple<const char*, QByteArray, bool>> m_saved;
};

TEST(XdgFolders, ConfigFollowsTheVariablesWithTheirXdgDefaults) {
    struct Row {
        const char* name;
        const char* configHome;
        const char* configDirs;
        std::string home;
        std::vector<std::string> dirs;
    };
    // The third row shows that "a:/b::/b" keeps only "/b": the relative entry "a" and the empty
    // entry are dropped, and the repeated "/b" appears once. The relative "cfg" home falls back to
    // $HOME/.config.
    const Row rows[] = {
        {"defaults", nullptr, nullptr, "/home/zoe/.config", {"/etc/xdg"}},
        {"set", "/cfg", "/a:/b", "/cfg", {"/a", "/b"}},
        {"relative paths ignored", "cfg", "a:/b::/b", "/home/zoe/.config", {"/b"}},
        {"empty means default", "", "", "/home/zoe/.config", {"/etc/xdg"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built inside the loop, so the variables of each row are restored at the end of that
        // iteration.
        const Environment environment{
            {"HOME", "/home/zoe"}, {"XDG_CONFIG_HOME", row.configHome}, {"XDG_CONFIG_DIRS", row.configDirs}};
        const XdgFolders folders = xdgFolders(XdgKind::config);
        EXPECT_EQ(folders.home, row.home);
        EXPECT_EQ(folders.dirs, row.dirs);
    }
}

TEST(XdgFolders, DataSearchPathPutsTheUserFirstOnce) {
    const Environment environment{
        {"HOME", "/home/zoe"}, {"XDG_DATA_HOME", "/usr/share"}, {"XDG_DATA_DIRS", "/usr/local/share:/usr/share"}};
    // XDG_DATA_HOME is also one of the data dirs. all() puts the home first and drops the later
    // copy of /usr/share.
    EXPECT_EQ(xdgFolders(XdgKind::data).all(), (std::vector<std::string>{"/usr/share", "/usr/local/share"}));
    // This guard is nested inside the first one and is undone before it. With HOME and
    // XDG_DATA_HOME unset there is no user folder, so all() gives only the default system dirs.
    const Environment noHome{{"HOME", nullptr}, {"XDG_DATA_HOME", nullptr}, {"XDG_DATA_DIRS", nullptr}};
    EXPECT_EQ(xdgFolders(XdgKind::data).all(), (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
}

} // namespace
} // namespace tolvenmark
