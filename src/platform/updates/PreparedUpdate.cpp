/*
 * Parses PackageKit package ids and the prepared-update file that lists them. parsePreparedUpdate
 * finds the prepared_ids lines and hands their values to addIds, which trims each comma-separated
 * id and keeps those that parsePackageId accepts. forEachField does every split.
 */
#include "platform/updates/PreparedUpdate.h"

#include "platform/updates/PackageName.h"

namespace tolvenmark {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits on `separator`, keeping empty fields.
template <class Each> void forEachField(std::string_view text, char separator, Each each) {
    for (;;) {
        const std::size_t end = text.find(separator);
        // Without another separator, end is npos and substr takes the rest. So "a,,b" gives "a",
        // "" and "b", and an empty text gives one empty field.
        each(text.substr(0, end));
        if (end == std::string_view::npos) {
            return;
        }
        text = text.substr(end + 1);
    }
}

void addIds(std::string_view ids, std::vector<PendingPackage>& packages) {
    forEachField(ids, ',', [&](std::string_view id) {
        if (auto package = parsePackageId(trimmed(id))) {
            packages.push_back(std::move(*package));
        }
    });
}

} // namespace

std::optional<PendingPackage> parsePackageId(std::string_view id) {
    std::string_view fields[4];
    std::size_t count = 0;
    forEachField(id, ';', [&](std::string_view field) {
        // Fields after the fourth are counted but not stored, and the count check then rejects
        // that id.
        if (count < 4) {
            fields[count] = field;
        }
        ++count;
    });
    if (count != 4 || !isPackageToken(fields[0])) {
        return std::nullopt;
    }
    const auto token = [](std::string_view field) {
        // A version or architecture that is no token becomes empty and the package is still kept.
        // "bash;5.2;x86_64;fedora" gives bash, 5.2, x86_64, and the data field is dropped.
        return isPackageToken(field) ? std::string(field) : std::string();
    };
    return PendingPackage{std::string(fields[0]), token(fields[1]), token(fields[2])};
}

std::optional<std::vector<PendingPackage>> parsePreparedUpdate(std::string_view text) {
    std::vector<PendingPackage> packages;
    constexpr std::string_view key = "prepared_ids";
    bool keyed = false;
    forEachField(text, '\n', [&](std::string_view line) {
        line = trimmed(line);
        // The key must be followed by "=" after optional blanks, so "prepared_ids_old=…" and a
        // bare "prepared_ids" are skipped.
        if (!line.starts_with(key) || trimmed(line.substr(key.size())).substr(0, 1) != "=") {
            return;
        }
        keyed = true;
        const std::string_view afterKey = trimmed(line.substr(key.size()));
        addIds(trimmed(afterKey.substr(1)), packages);
    });
    // With no keyed line, each line is tried as an id. Lines such as "[update]" fail the
    // four-field check, and a keyed line whose ids all fail still prevents this fallback.
    if (!keyed) {
        forEachField(text, '\n', [&](std::string_view line) { addIds(trimmed(line), packages); });
    }
    if (packages.empty()) {
        return std::nullopt;
    }
    return packages;
}

} // namespace tolvenmark
