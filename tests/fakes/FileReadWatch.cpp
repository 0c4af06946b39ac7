/*
 * Tells whether a named file in the watched folder was closed after a read, by draining a
 * non-blocking inotify queue on demand and keeping the result until forget().
 */
#include "fakes/FileReadWatch.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace tolvenmark::testing {

FileReadWatch::FileReadWatch(const std::string& folder, std::string name)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_name(std::move(name)) {
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_CLOSE_NOWRITE) < 0) {
        throw std::runtime_error("cannot watch " + folder);
    }
}

FileReadWatch::~FileReadWatch() {
    ::close(m_fd);
}

void FileReadWatch::drain() {
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length <= 0) {
            return;
        }
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + at, sizeof event);
            // The name follows the fixed header; len counts it with its terminating zero and
            // padding, so the next event starts sizeof event + len further on.
            const char* name = buffer.data() + at + sizeof event;
            if (event.len > 0 && m_name == name) {
                m_read = true;
            }
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

bool FileReadWatch::wasRead() {
    drain();
    return m_read;
}

void FileReadWatch::forget() {
    // Draining first drops the reads queued so far, so they cannot set the flag again at a later
    // wasRead().
    drain();
    m_read = false;
}

} // namespace tolvenmark::testing
