/*
 * Splits the list into lines and trims blanks and a trailing carriage return from each. Each line
 * that is a package token is kept as a package with no version or architecture, and duplicates are
 * kept as listed.
 */
#include "platform/updates/RebootRequired.h"

#include "platform/updates/PackageName.h"

namespace tolvenmark {

std::vector<PendingPackage> parseRebootRequiredPackages(std::string_view text) {
    std::vector<PendingPackage> packages;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still taken, and the loop ends once nothing is left.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (isPackageToken(line)) {
            packages.push_back(PendingPackage{std::string(line), {}, {}});
        }
    }
    return packages;
}

} // namespace tolvenmark
