/*
 * Starts a program in a forked child and then watches it through /proc and reaps it. The
 * constructor forks and execs. waitForExec polls /proc/<pid>/exe until it names the program, and
 * state reads the stat letter. waitForExit reaps the child and sets m_collected, after which state
 * and the destructor leave the pid alone. programPath gives the link-resolved path that
 * waitForExec compares against.
 */
#include "fakes/ChildProcess.h"

#include "fakes/WaitUntil.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tolvenmark::testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, Options options)
    : m_program(program) {
    // argv is built before fork, so the child needs no allocation before exec.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // Taken before fork, so the child can tell whether it has already been reparented.
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl, no death signal will come, so the child gives up.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        // An ignored signal stays ignored across exec.
        ::signal(SIGTERM, options.ignoresTerm ? SIG_IGN : SIG_DFL);
        // The signal mask is inherited across fork and exec. It is cleared so that signals blocked
        // in the forking thread reach the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // Only stdin and stdout go to /dev/null; stderr stays the test's. If open fails, both are
        // left as inherited.
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    // Once reaped, the pid may belong to another process, so only an uncollected child is killed.
    if (m_pid > 0 && !m_collected) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool ChildProcess::waitForExec(std::chrono::milliseconds timeout) const {
    const std::string link = "/proc/" + std::to_string(m_pid) + "/exe";
    return m_pid > 0 && waitUntil(
                            [&] {
                                char target[4096];
                                // readlink does not NUL-terminate, so the bytes are compared by
                                // their length.
                                const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
                                return size > 0 &&
                                       std::string_view(target, static_cast<std::size_t>(size)) == m_program;
                            },
                            timeout);
}

char ChildProcess::state() const {
    if (m_pid <= 0 || m_collected) {
        return '?';
    }
    const std::string path = "/proc/" + std::to_string(m_pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return '?';
    }
    char text[512];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0) {
        return '?';
    }
    const std::string_view stat(text, static_cast<std::size_t>(size));
    // The name in parentheses may hold spaces or ')', so the last ')' is searched for. In "42
    // (xterm) S 1 …" the letter two past it is 'S'.
    const auto close = stat.rfind(')');
    return close == std::string_view::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (m_pid <= 0 || m_collected) {
        return m_collected;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the child runs and -1 when there is nothing to reap.
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_collected = true;
            m_endingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return true;
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string ChildProcess::programPath(const std::string& name) {
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(name));
    // Empty when the name is not on PATH.
    return QFileInfo(found).canonicalFilePath().toStdString();
}

} // namespace tolvenmark::testing
