#include "fakes/OrdinaryUser.h"

#include <QDirIterator>
#include <QFile>
#include <cstdlib>
#include <grp.h>
#include <unistd.h>
#include <vector>

namespace tolvenmark::testing {

namespace {

constexpr uid_t ordinaryId = 65534;

bool handOver(const QString& folder) {
    if (::lchown(QFile::encodeName(folder).constData(), ordinaryId, ordinaryId) != 0) {
        return false;
    }
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        if (::lchown(QFile::encodeName(entries.next()).constData(), ordinaryId, ordinaryId) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// In this process rather than a forked child: a child of a process with threads may wait forever on a lock
// that one of them held at the fork, and the code under test runs work on other threads.
bool runAsOrdinaryUser(const QString& folder, const std::function<bool()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    if (::getgroups(static_cast<int>(groups.size()), groups.data()) < 0 || !handOver(folder)) {
        return false;
    }
    const gid_t group = ::getegid();
    bool result = false;
    if (::setgroups(0, nullptr) == 0 && ::setegid(ordinaryId) == 0 && ::seteuid(ordinaryId) == 0) {
        try {
            result = body();
        } catch (...) {
            result = false;
        }
    }
    // Every later test relies on being root again.
    if (::seteuid(0) != 0 || ::setegid(group) != 0 || ::setgroups(groups.size(), groups.data()) != 0) {
        std::abort();
    }
    return result;
}

} // namespace tolvenmark::testing
