/*
 * Derives the kernel release that a pending package installs and orders release strings as
 * versions. kernelReleaseOf takes the release from a Debian-style name through releaseAfter, or
 * builds it from a Fedora-style version and architecture. compareReleases walks two releases
 * together, using digitRun to compare numeric runs.
 */
#include "platform/updates/KernelPackage.h"

#include "platform/updates/PackageName.h"

namespace tolvenmark {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves `at` past the digits there and strips leading zeros but keeps one, so "007" gives "7" and
// "000" gives "0"; comparing by length then works for numbers.
std::string_view digitRun(std::string_view text, std::size_t& at) {
    const std::size_t begin = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    std::string_view run = text.substr(begin, at - begin);
    while (run.size() > 1 && run.front() == '0') {
        run.remove_prefix(1);
    }
    return run;
}

// With prefix "linux-image-", "linux-image-6.1.0-30-amd64" gives "6.1.0-30-amd64".
std::optional<std::string> releaseAfter(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view release = name.substr(prefix.size());
    // Meta packages ("linux-image-amd64") follow the newest kernel and name no release of their own.
    if (release.empty() || !isDigit(release.front())) {
        return std::nullopt;
    }
    return std::string(release);
}

} // namespace

std::optional<std::string> kernelReleaseOf(const PendingPackage& package) {
    if (!isPackageToken(package.name)) {
        return std::nullopt;
    }
    if (auto release = releaseAfter(package.name, "linux-image-unsigned-")) {
        return release;
    }
    if (auto release = releaseAfter(package.name, "linux-image-")) {
        return release;
    }
    if (package.name != "kernel" && package.name != "kernel-core") {
        return std::nullopt;
    }
    std::string_view version = package.version;
    if (const std::size_t colon = version.find(':'); colon != std::string_view::npos) {
        version.remove_prefix(colon + 1); // the epoch is not part of the release
    }
    if (version.empty() || !isDigit(version.front()) || !isPackageToken(version)) {
        return std::nullopt;
    }
    // Version "6.12.9-200.fc41" on "x86_64" gives "6.12.9-200.fc41.x86_64"; an empty or "noarch"
    // architecture adds nothing.
    std::string release(version);
    if (isPackageToken(package.arch) && package.arch != "noarch") {
        release += '.';
        release += package.arch;
    }
    return release;
}

std::strong_ordering compareReleases(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view x = digitRun(a, i);
            const std::string_view y = digitRun(b, j);
            // A longer run without leading zeros is the larger number: "30" against "9" decides by
            // length, with no integer conversion that could overflow.
            if (x.size() != y.size()) {
                return x.size() <=> y.size();
            }
            if (const int order = x.compare(y); order != 0) {
                return order <=> 0;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) <=> static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    // The string with characters left is later, so "6.1" is before "6.1.0"; "6.01" and "6.1" are
    // equal.
    return (a.size() - i) <=> (b.size() - j);
}

} // namespace tolvenmark
