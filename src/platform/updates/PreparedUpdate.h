#pragma once

#include "platform/updates/PendingPackage.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tolvenmark {

// PackageKit's prepared offline update, /var/lib/PackageKit/prepared-update: a key file whose
// [update] prepared_ids holds package ids ("name;version;arch;data") joined by commas. Older PackageKit
// wrote the ids one per line; both are read. None when the file names no package id at all.
std::optional<std::vector<PendingPackage>> parsePreparedUpdate(std::string_view text);

// One PackageKit package id; none unless it has the four fields and a name.
std::optional<PendingPackage> parsePackageId(std::string_view id);

} // namespace tolvenmark
