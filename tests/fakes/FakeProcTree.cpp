/*
 * Builds a fake filesystem root inside a temporary folder. add() writes stat, status, cgroup and
 * exe for each process. The other methods change single entries (cmdline, fd links, FIFOs that
 * block reads) or write desktop entries, cgroup.procs or any file, giving its real path, whose
 * leading slash is dropped to make it relative to the folder. root() hands the folder to the code
 * under test. The methods are const because they change only files on disk, not members.
 */
#include "fakes/FakeProcTree.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvenmark::testing {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

FakeProcTree::FakeProcTree() {
    m_dir.makeFolder(QStringLiteral("proc"));
}

FileSystemRoot FakeProcTree::root() const {
    return FileSystemRoot(rootPath());
}

std::string FakeProcTree::rootPath() const {
    return m_dir.path().toStdString();
}

std::string FakeProcTree::statLine(const FakeProcess& p) {
    // The session, defaulting to the pid, is written both as the process group and as the session.
    const pid_t session = p.session ? p.session : p.pid;
    const unsigned flags = p.kernelThread ? 0x00208040U : 0x00400100U;
    // Fields 3 to 52 of proc(5); the ones the reader uses are filled in.
    std::string line = std::to_string(p.pid) + " (" + p.comm + ") S " + std::to_string(p.ppid) + " " +
                       std::to_string(session) + " " + std::to_string(session) + " 0 -1 " + std::to_string(flags) +
                       " 120 0 0 0 3 1 0 0 20 0 1 0 " + std::to_string(p.startTime) +
                       " 9000000 300 18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 17 2 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    return line;
}

std::string FakeProcTree::statusText(const FakeProcess& p) {
    // The Uid line repeats the uid for the real, effective, saved and filesystem ids. NSpid lists
    // the pid and then innerPid if it is set: pid 4000 with innerPid 2 gives "NSpid:\t4000\t2".
    std::string text = "Name:\t" + p.comm + "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" + std::to_string(p.pid) +
                       "\nPid:\t" + std::to_string(p.pid) + "\nPPid:\t" + std::to_string(p.ppid) + "\nUid:\t" +
                       std::to_string(p.uid) + "\t" + std::to_string(p.uid) + "\t" + std::to_string(p.uid) + "\t" +
                       std::to_string(p.uid) + "\nNSpid:\t" + std::to_string(p.pid) +
                       (p.innerPid ? "\t" + std::to_string(*p.innerPid) : std::string()) + "\n";
    // When rssAnonKB is empty, every memory line is left out, not just RssAnon.
    if (p.rssAnonKB) {
        text += "VmPeak:\t  20000 kB\nVmRSS:\t   9000 kB\nRssAnon:\t    " + std::to_string(*p.rssAnonKB) +
                " kB\nRssFile:\t    5000 kB\nRssShmem:\t       0 kB\nVmSwap:\t       " + std::to_string(p.swapKB) +
                " kB\n";
    }
    text += "Threads:\t1\nvoluntary_ctxt_switches:\t10\n";
    return text;
}

void FakeProcTree::add(const FakeProcess& p) const {
    const QString folder = QStringLiteral("proc/%1/").arg(p.pid);
    m_dir.write(folder + "stat", QByteArray::fromStdString(statLine(p)));
    m_dir.write(folder + "status", QByteArray::fromStdString(statusText(p)));
    // A single unified-hierarchy line, for example "0::/user.slice".
    m_dir.write(folder + "cgroup", QByteArray::fromStdString("0::" + p.cgroup + "\n"));
    const QString exe = m_dir.file(folder + "exe");
    // Both an old link and an old folder are cleared, so add() can be called again for the same
    // pid and switch between a readable and an unreadable exe.
    QFile::remove(exe);
    QDir(exe).removeRecursively();
    if (p.exeUnreadable) {
        m_dir.makeFolder(folder + "exe");
    } else if (p.exe && ::symlink(p.exe->c_str(), exe.toLocal8Bit().constData()) != 0) {
        throw std::runtime_error("cannot make the exe link");
    }
}

// Processes are written in order, so a later entry with the same pid replaces the files of an
// earlier one.
void FakeProcTree::add(const std::vector<FakeProcess>& processes) const {
    for (const auto& process : processes) {
        add(process);
    }
}

void FakeProcTree::remove(pid_t pid) const {
    // This removes the whole proc/<pid> folder, as if the process had ended.
    QDir(m_dir.file(QStringLiteral("proc/%1").arg(pid))).removeRecursively();
}

void FakeProcTree::removeFile(pid_t pid, const std::string& file) const {
    QFile::remove(m_dir.file(QStringLiteral("proc/%1/").arg(pid) + q(file)));
}

void FakeProcTree::stall(pid_t pid, const std::string& file) const {
    const QString path = m_dir.file(QStringLiteral("proc/%1/").arg(pid) + q(file));
    // mkfifo fails if the path already exists, so any regular file is removed first. The process
    // folder must already exist, meaning add() came earlier.
    QFile::remove(path);
    if (::mkfifo(path.toLocal8Bit().constData(), 0600) != 0) {
        throw std::runtime_error("cannot make the FIFO");
    }
}

void FakeProcTree::release(pid_t pid, const std::string& file) const {
    const QString path = m_dir.file(QStringLiteral("proc/%1/").arg(pid) + q(file));
    // Opened at both ends, the FIFO lets every open waiting on it return; the reads then get the end of file once
    // this, its only writer, is closed. A read that comes later finds an empty file in its place, not a FIFO that
    // would stall it for good.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const QString empty = path + QStringLiteral(".empty");
    // The temporary QFile creates the file empty and closes it at once.
    QFile(empty).open(QIODevice::WriteOnly);
    // rename replaces the FIFO in one step, so a new open finds either the FIFO or the empty file,
    // never nothing.
    if (::rename(empty.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) {
        throw std::runtime_error("cannot put an empty file in the FIFO's place");
    }
    if (fd >= 0) {
        ::close(fd);
    }
}

void FakeProcTree::setExe(pid_t pid, const std::string& target) const {
    const QString exe = m_dir.file(QStringLiteral("proc/%1/exe").arg(pid));
    // An existing link is replaced.
    QFile::remove(exe);
    if (::symlink(target.c_str(), exe.toLocal8Bit().constData()) != 0) {
        throw std::runtime_error("cannot make the exe link");
    }
}

void FakeProcTree::setCmdline(pid_t pid, const std::vector<std::string>& arguments) const {
    QByteArray text;
    for (const auto& argument : arguments) {
        // {"ls", "-l"} becomes "ls\0-l\0".
        text += QByteArray::fromStdString(argument) + '\0';
    }
    m_dir.write(QStringLiteral("proc/%1/cmdline").arg(pid), text);
}

void FakeProcTree::addOpenFile(pid_t pid, int fd, const std::string& target) const {
    // makeFolder creates proc/<pid>/fd if it is missing and returns its path. The link is named by
    // the fd number.
    const QString link = m_dir.makeFolder(QStringLiteral("proc/%1/fd").arg(pid)) + QStringLiteral("/%1").arg(fd);
    if (::symlink(target.c_str(), link.toLocal8Bit().constData()) != 0) {
        throw std::runtime_error("cannot make the fd link");
    }
}

void FakeProcTree::addDesktopEntry(const std::string& id, const std::string& contents,
                                   const std::string& dataDir) const {
    // dataDir must start with "/": "/usr/share" becomes usr/share/applications/<id>.desktop inside
    // the root.
    m_dir.write(q(dataDir.substr(1) + "/applications/" + id + ".desktop"), QByteArray::fromStdString(contents));
}

void FakeProcTree::addApp(const std::string& id, const std::string& name, const std::string& exec,
                          const std::string& extraLines) const {
    // extraLines are appended as they are, so each should end with a newline.
    addDesktopEntry(id, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extraLines);
}

void FakeProcTree::writeFile(const std::string& path, const std::string& contents) const {
    // The path must be absolute. Its first character is dropped to place it below the root.
    m_dir.write(q(path.substr(1)), QByteArray::fromStdString(contents));
}

void FakeProcTree::writeCgroupProcs(const std::string& path, const std::vector<pid_t>& pids) const {
    std::string text;
    for (const pid_t pid : pids) {
        text += std::to_string(pid) + "\n";
    }
    // The path is appended directly after sys/fs/cgroup, so it begins with "/": "/user.slice"
    // gives sys/fs/cgroup/user.slice/cgroup.procs, with one pid per line.
    m_dir.write(q("sys/fs/cgroup" + path + "/cgroup.procs"), QByteArray::fromStdString(text));
}

} // namespace tolvenmark::testing
