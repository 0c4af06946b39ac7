#pragma once

#include <QString>

namespace tolvenmark::testing {

// Counts how often a file is replaced by renaming another over it, as every atomic save does once: the
// kernel's own account (inotify), not the writer's. Watches from construction on.
class FileReplacements {
public:
    explicit FileReplacements(const QString& path); // the folder must exist
    ~FileReplacements();
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    bool isWatching() const { return m_watch >= 0; }
    // The replacements seen so far; the kernel has queued a rename's event by the time rename(2) returned.
    int count();

private:
    QString m_name;
    int m_fd = -1;
    int m_watch = -1;
    int m_count = 0;
};

} // namespace tolvenmark::testing
