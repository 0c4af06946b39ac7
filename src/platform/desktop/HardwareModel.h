#pragma once

#include "platform/FileSystemRoot.h"

#include <QString>
#include <optional>

namespace tolvenmark {

// The machine's model as its firmware names it: the DMI product name on PCs, else the device tree's model on
// boards such as the Raspberry Pi. Invalid UTF-8 is replaced; none when neither is there (containers, VMs
// without DMI).
std::optional<QString> readHardwareModel(const FileSystemRoot& root = {});

} // namespace tolvenmark
