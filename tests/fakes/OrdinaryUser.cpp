#include "fakes/OrdinaryUser.h"

#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool runAsOrdinaryUser(const QString& folder, const std::function<bool()>& body) {
    if (::geteuid() != 0) {
        return body();
    }
    if (!handOver(folder)) {
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(ordinaryId, ordinaryId, ordinaryId) != 0 ||
            ::setresuid(ordinaryId, ordinaryId, ordinaryId) != 0) {
            ::_exit(2);
        }
        // Never back into the test runner: the child would go on to run the other tests.
        try {
            ::_exit(body() ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace tolvenmark::testing
