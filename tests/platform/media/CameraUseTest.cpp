/*
 * Checks readIsCameraOn over a fake proc tree. The camera counts as on when any process holds an
 * open video capture node, unless the process's command name marks it as a media server.
 * isVideoDevice decides which paths are capture nodes, and a root with no proc folder reads as
 * off.
 */
#include "platform/media/CameraUse.h"

#include "fakes/FakeProcTree.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::FakeProcTree;

TEST(CameraUse, AnyReadableProcessHoldingAVideoNodeCounts) {
    FakeProcTree tree;
    tree.add({{.pid = 300, .comm = "bash"}, {.pid = 400, .comm = "meeting"}, {.pid = 500, .comm = "other"}});
    tree.addOpenFile(300, 0, "/dev/pts/1");
    // A terminal descriptor is not a video node, so one open file alone does not turn the camera
    // on.
    EXPECT_FALSE(readIsCameraOn(tree.root()));

    tree.addOpenFile(400, 12, "/dev/video0");
    EXPECT_TRUE(readIsCameraOn(tree.root()));
}

TEST(CameraUse, MediaServersHoldingANodeAreNotSeen) {
    FakeProcTree tree;
    // The kernel keeps 15 bytes of a command name.
    tree.add({{.pid = 100, .comm = "pipewire"},
              {.pid = 110, .comm = "wireplumber"},
              {.pid = 120, .comm = "pipewire-media-"},
              {.pid = 130, .comm = "pipewire-pulse"}});
    // pid 130 gets no node yet, so this step checks only that these three servers are skipped.
    for (const pid_t pid : {100, 110, 120}) {
        tree.addOpenFile(pid, 30, "/dev/video0");
    }
    EXPECT_FALSE(readIsCameraOn(tree.root()));

    // A server passed over does not end the walk.
    tree.addOpenFile(130, 9, "/dev/video2");
    // pipewire-pulse's node does count, so its name is not among those passed over.
    EXPECT_TRUE(readIsCameraOn(tree.root()));
}

TEST(CameraUse, OnlyCaptureNodesAreCameras) {
    for (const char* path : {"/dev/video0", "/dev/video13"}) {
        EXPECT_TRUE(isVideoDevice(path)) << path;
    }
    // Only "/dev/video" followed by digits alone matches. A bare prefix, a " (deleted)" suffix,
    // other device nodes and the same name under another folder do not.
    for (const char* path : {"/dev/video", "/dev/videox", "/dev/video0 (deleted)", "/dev/media0", "/dev/v4l-subdev0",
                             "/home/u/dev/video0", "socket:[12]"}) {
        EXPECT_FALSE(isVideoDevice(path)) << path;
    }
}

TEST(CameraUse, NoProcFolderMeansNoCamera) {
    EXPECT_FALSE(readIsCameraOn(FileSystemRoot("/nonexistent-tolvenmark-root")));
}

} // namespace
} // namespace tolvenmark
