/*
 * Reads the firmware's model name through the given root, trying DMI first and the device tree
 * second; text that is empty after trimming counts as absent.
 */
#include "platform/desktop/HardwareModel.h"

namespace tolvenmark {

namespace {

std::optional<QString> nonEmpty(std::string_view text) {
    const QString model = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    return model.isEmpty() ? std::nullopt : std::optional(model);
}

} // namespace

std::optional<QString> readHardwareModel(const FileSystemRoot& root) {
    if (const auto product = root.read("/sys/class/dmi/id/product_name")) {
        // An empty or whitespace-only product name falls through to the device tree instead of
        // ending the search.
        if (auto model = nonEmpty(*product)) {
            return model;
        }
    }
    // A device-tree string property ends with a NUL.
    if (const auto model = root.read("/proc/device-tree/model")) {
        const std::string_view text(*model);
        // Without a NUL, find returns npos and substr keeps the whole text.
        return nonEmpty(text.substr(0, text.find('\0')));
    }
    return std::nullopt;
}

} // namespace tolvenmark
