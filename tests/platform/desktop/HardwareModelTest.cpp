/*
 * These tests check readHardwareModel against a fake filesystem root. The DMI product name is
 * preferred, with its trailing newline trimmed. The device-tree model is used when DMI is absent
 * or blank, and it is cut at its first NUL. Invalid UTF-8 becomes U+FFFD, and the result is
 * nullopt when neither file yields any text.
 */
#include "platform/desktop/HardwareModel.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>

namespace tolvenmark {
namespace {

using testing::TempDir;

// A nullopt file field means that file is not written at all. A nullopt model means no model is
// expected.
struct ModelCase {
    const char* name;
    std::optional<QByteArray> productName; // /sys/class/dmi/id/product_name
    std::optional<QByteArray> treeModel;   // /proc/device-tree/model
    std::optional<QString> model;
};

void PrintTo(const ModelCase& c, std::ostream* out) {
    *out << c.name;
}

class HardwareModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(HardwareModel, ComesFromTheFirmware) {
    const ModelCase& c = GetParam();
    // Each case gets a fresh temporary folder, so a file written for one row is never seen by
    // another.
    const TempDir root;
    if (c.productName) {
        root.write(QStringLiteral("sys/class/dmi/id/product_name"), *c.productName);
    }
    if (c.treeModel) {
        root.write(QStringLiteral("proc/device-tree/model"), *c.treeModel);
    }
    // The relative paths written above resolve under this root, so readHardwareModel never touches
    // the real /sys or /proc.
    EXPECT_EQ(readHardwareModel(FileSystemRoot(root.path().toStdString())), c.model);
}

// The device-tree bytes are built with explicit sizes so that QByteArray keeps their embedded
// NULs. For example, 31 is the 30 characters of "Raspberry Pi 4 Model B Rev 1.4" plus its NUL. In
// EmptyDmiFallsBackToDeviceTree a lone newline counts as no DMI name. In InvalidUtf8Replaced the
// single byte \xe9 is not valid UTF-8 and becomes one U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareModel,
    ::testing::Values(ModelCase{"DmiProductName", QByteArray("ThinkPad X1 Carbon Gen 9\n"), std::nullopt,
                                QStringLiteral("ThinkPad X1 Carbon Gen 9")},
                      ModelCase{"DmiBeforeDeviceTree", QByteArray("OptiPlex 7090\n"), QByteArray("Board\0", 6),
                                QStringLiteral("OptiPlex 7090")},
                      ModelCase{"EmptyDmiFallsBackToDeviceTree", QByteArray("\n"),
                                QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31),
                                QStringLiteral("Raspberry Pi 4 Model B Rev 1.4")},
                      ModelCase{"DeviceTreeUpToItsFirstNul", std::nullopt, QByteArray("Pine64 PinePhone\0junk\0", 23),
                                QStringLiteral("Pine64 PinePhone")},
                      ModelCase{"DeviceTreeWithoutNul", std::nullopt, QByteArray("Board X"), QStringLiteral("Board X")},
                      ModelCase{"InvalidUtf8Replaced", QByteArray("Caf\xe9 PC\n"), std::nullopt,
                                QStringLiteral("Caf") + QChar(0xFFFD) + QStringLiteral(" PC")},
                      ModelCase{"NeitherInAContainer", std::nullopt, std::nullopt, std::nullopt},
                      ModelCase{"EmptyDeviceTree", std::nullopt, QByteArray("\0", 1), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tolvenmark
