/*
 * Checks how readDownloadingProcesses finds processes that hold a browser's partial download open,
 * by reading each process's open-file links in a fake /proc tree. It also checks how
 * isDownloadFile judges a path by its name alone.
 */
#include "platform/proc/DownloadFiles.h"

#include "fakes/FakeProcTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

namespace tolvenmark {

void PrintTo(const DownloadingProcess& process, std::ostream* out) {
    *out << "{" << process.pid << ", " << process.command << "}";
}

namespace {

using ::testing::ElementsAre;
using testing::FakeProcTree;

TEST(DownloadFiles, FindsTheProcessesWritingABrowserDownload) {
    FakeProcTree tree;
    tree.add({{.pid = 700, .comm = "vim"},
              {.pid = 500, .comm = "firefox-esr"},
              {.pid = 600, .comm = "chrome"},
              {.pid = 800, .comm = "firefox-esr"},
              {.pid = 900, .comm = "bash"}});
    tree.addOpenFile(700, 3, "/home/u/notes.txt");
    tree.addOpenFile(500, 3, "socket:[4711]");
    tree.addOpenFile(500, 41, "/home/u/Downloads/debian-12.iso.part");
    tree.addOpenFile(600, 7, "/home/u/Downloads/Unconfirmed 123.crdownload");
    // A link ending in " (deleted)" is a download that has already gone, so pid 800 is not listed.
    tree.addOpenFile(800, 5, "/home/u/Downloads/old.iso.part (deleted)");
    // 900 has no fd folder at all: another user's process reads that way.

    EXPECT_THAT(readDownloadingProcesses(tree.root()),
                ElementsAre(DownloadingProcess{500, "firefox-esr"}, DownloadingProcess{600, "chrome"}));
}

TEST(DownloadFiles, TellsADownloadByItsNameAlone) {
    const struct {
        const char* path;
        bool download;
    } cases[] = {
        {"/home/u/Downloads/a.iso.part", true},
        {"/home/u/Downloads/a.crdownload", true},
        {"/home/u/Downloads/a.partial", false},
        {"/home/u/Downloads/a.iso.part (deleted)", false},
        {"pipe:[12].part", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDownloadFile(c.path), c.download) << c.path;
    }
}

TEST(DownloadFiles, FindsNothingWithoutAProcFolder) {
    // A root with no proc folder yields an empty list, not an error.
    EXPECT_THAT(readDownloadingProcesses(FileSystemRoot("/nonexistent/tolvenmark")), ::testing::IsEmpty());
}

} // namespace
} // namespace tolvenmark
