/*
 * Scans the text of dpkg's status database line by line for the named package. Each Package,
 * Status and Version line fills the current stanza. At every blank line and at the end of the text
 * the stanza is checked: if it is an installed stanza of that package, and its version passes
 * isPackageToken, that version is returned. installedPackageVersion only reads the file under the
 * given root and passes the text on.
 */
#include "platform/updates/DpkgStatus.h"

#include "platform/updates/PackageName.h"

namespace tolvenmark {

namespace {

// The value of a "Field: value" line, or none when the line holds another field.
std::optional<std::string_view> fieldValue(std::string_view line, std::string_view field) {
    // The name must be followed directly by a colon, so "Packages:" or "Package :" do not match,
    // and a line of just the name is refused by the size test.
    if (line.size() <= field.size() || !line.starts_with(field) || line[field.size()] != ':') {
        return std::nullopt;
    }
    std::string_view value = line.substr(field.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
        value.remove_suffix(1);
    }
    return value;
}

struct Stanza {
    std::string_view package;
    std::string_view status;
    std::string_view version;
};

} // namespace

std::optional<std::string> parseInstalledVersion(std::string_view status, std::string_view package) {
    Stanza stanza;
    const auto installed = [&]() -> std::optional<std::string> {
        // " installed" matches "install ok installed" but not "ok half-installed" or "ok
        // config-files".
        if (stanza.package == package && stanza.status.ends_with(" installed") && isPackageToken(stanza.version)) {
            return std::string(stanza.version);
        }
        return std::nullopt;
    };
    while (!status.empty()) {
        const std::size_t end = status.find('\n');
        std::string_view line = status.substr(0, end);
        // A last line without a newline empties the rest, so the loop ends after it.
        status = end == std::string_view::npos ? std::string_view{} : status.substr(end + 1);
        // Files with CRLF line ends give the same values.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            if (auto version = installed()) {
                return version;
            }
            // Resetting at every blank line keeps fields from one stanza out of the next; a run of
            // blank lines only checks empty stanzas.
            stanza = {};
        } else if (const auto name = fieldValue(line, "Package")) {
            stanza.package = *name;
        } else if (const auto state = fieldValue(line, "Status")) {
            stanza.status = *state;
        } else if (const auto version = fieldValue(line, "Version")) {
            stanza.version = *version;
        }
    }
    // A last stanza with no blank line after it is checked here; the first matching stanza in the
    // text wins.
    return installed();
}

std::optional<std::string> installedPackageVersion(const FileSystemRoot& root, std::string_view package) {
    const auto status = root.read("/var/lib/dpkg/status");
    if (!status) {
        return std::nullopt;
    }
    return parseInstalledVersion(*status, package);
}

} // namespace tolvenmark
