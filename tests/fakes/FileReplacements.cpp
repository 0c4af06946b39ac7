#include "fakes/FileReplacements.h"

#include <QFile>
#include <QFileInfo>
#include <sys/inotify.h>
#include <unistd.h>

namespace tolvenmark::testing {

FileReplacements::FileReplacements(const QString& path)
    : m_name(QFileInfo(path).fileName()), m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd >= 0) {
        // With the moves away too: the kernel merges an event into an equal one queued just before it, and
        // a rename's two halves alternate.
        m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                      IN_MOVED_FROM | IN_MOVED_TO);
    }
}

FileReplacements::~FileReplacements() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int FileReplacements::count() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0) {
            return m_count;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && QFile::decodeName(event->name) == m_name) {
                ++m_count;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

} // namespace tolvenmark::testing
