#pragma once

#include <string>

namespace tolvenmark::testing {

// Whether a file in a folder was read since the test last forgot: inotify queues a file opened for reading
// and closed (IN_CLOSE_NOWRITE) before close() returns, so a callback the reader makes afterwards knows it.
// Writes do not count.
class FileReadWatch {
public:
    FileReadWatch(const std::string& folder, std::string name);
    ~FileReadWatch();

    FileReadWatch(const FileReadWatch&) = delete;
    FileReadWatch& operator=(const FileReadWatch&) = delete;

    bool wasRead();
    void forget();

private:
    void drain();

    int m_fd;
    std::string m_name;
    bool m_read = false;
};

} // namespace tolvenmark::testing
