/*
 * Checks currentPowerSource, which reads the supply folders under sys/class/power_supply of a
 * given root and classes the machine as on a charger, on battery or on mains. Each row writes its
 * supplies' attribute files into a temporary sysfs-like folder and compares the result. An online
 * adapter, or a battery that is charging, full or not charging, means charger. A discharging
 * battery without device scope and with no online adapter means battery. Otherwise the machine
 * counts as mains.
 */
#include "platform/power/PowerSource.h"

#include "fakes/TempDir.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace tolvenmark {
namespace {

// One supply's attribute files, as the kernel writes them (with their newline).
using Supply = std::map<std::string, std::string>;

struct PowerCase {
    const char* name;
    // Keys are folder names such as "BAT0", and each value maps a file name to its contents.
    std::map<std::string, Supply> supplies; // folder name -> attributes
    PowerSource expected;
};

void PrintTo(const PowerCase& row, std::ostream* out) {
    *out << row.name;
}

// The battery has no scope file, and rows using it expect it to count as the machine's own
// battery.
const Supply laptopBattery(const char* status) {
    return {{"type", "Battery\n"}, {"status", std::string(status) + "\n"}};
}
// online is written as "1" or "0" with its newline, as sysfs shows it.
const Supply adapter(bool online) {
    return {{"type", "Mains\n"}, {"online", online ? "1\n" : "0\n"}};
}

class PowerSourceTest : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerSourceTest, ReadsWhereThePowerComesFrom) {
    testing::TempDir root;
    // The class folder exists even with no supplies, so "noSupplies" reads an empty folder rather
    // than a missing one.
    root.makeFolder(QStringLiteral("sys/class/power_supply"));
    for (const auto& [folder, attributes] : GetParam().supplies) {
        for (const auto& [file, contents] : attributes) {
            root.write(QString::fromStdString("sys/class/power_supply/" + folder + "/" + file),
                       QByteArray::fromStdString(contents));
        }
    }
    EXPECT_EQ(currentPowerSource(FileSystemRoot(root.path().toStdString())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PowerSourceTest,
    ::testing::Values(
        PowerCase{
            "laptopOnAdapter", {{"AC", adapter(true)}, {"BAT0", laptopBattery("Discharging")}}, PowerSource::charger},
        PowerCase{
            "laptopUnplugged", {{"AC", adapter(false)}, {"BAT0", laptopBattery("Discharging")}}, PowerSource::battery},
        PowerCase{"chargingWithoutAnAdapterListed", {{"BAT0", laptopBattery("Charging")}}, PowerSource::charger},
        PowerCase{"fullBattery", {{"BAT0", laptopBattery("Full")}}, PowerSource::charger},
        PowerCase{"heldBelowFullOnTheCharger", {{"BAT1", laptopBattery("Not charging")}}, PowerSource::charger},
        PowerCase{"usbCCharger",
                  {{"ucsi-source-psy-USBC000:001", {{"type", "USB\n"}, {"online", "1\n"}, {"scope", "Unknown\n"}}},
                   {"BAT0", laptopBattery("Discharging")}},
                  PowerSource::charger},
        PowerCase{"batteryOfScopeSystem",
                  {{"BAT0", {{"type", "Battery\n"}, {"scope", "System\n"}, {"status", "Discharging\n"}}}},
                  PowerSource::battery},
        // A wireless mouse's battery is no reason to wait for a charger.
        PowerCase{"desktopWithAMouseBattery",
                  {{"hidpp_battery_0", {{"type", "Battery\n"}, {"scope", "Device\n"}, {"status", "Discharging\n"}}}},
                  PowerSource::mains},
        PowerCase{"desktopWithOnlyAnAdapterEntry", {{"AC", adapter(false)}}, PowerSource::mains},
        PowerCase{"noSupplies", {}, PowerSource::mains},
        PowerCase{"supplyWithoutAType", {{"BAT0", {{"status", "Discharging\n"}}}}, PowerSource::mains}),
    [](const auto& info) { return std::string(info.param.name); });

// A root with no sys folder at all gives an empty supply list, which reads as mains, the same
// answer as a desktop with no supplies.
TEST(PowerSourceReadTest, NothingReadableIsMains) {
    testing::TempDir root;
    EXPECT_TRUE(readPowerSupplies(FileSystemRoot(root.path().toStdString())).empty());
    EXPECT_EQ(currentPowerSource(FileSystemRoot(root.path().toStdString())), PowerSource::mains);
}

} // namespace
} // namespace tolvenmark
