#pragma once

#include "platform/x11/X11Connection.h"

#include <cstddef>
#include <vector>

namespace tolvenmark {

// The replies of requests sent together, read in the order sent; those never read are dropped.
class X11Batch {
public:
    X11Batch(X11Connection& connection, X11Deadline deadline) : m_connection(connection), m_deadline(deadline) {}
    ~X11Batch() {
        for (std::size_t i = m_next; i < m_sequences.size(); ++i) {
            m_connection.discard(m_sequences[i]);
        }
    }
    X11Batch(const X11Batch&) = delete;
    X11Batch& operator=(const X11Batch&) = delete;

    void add(unsigned int sequence) { m_sequences.push_back(sequence); }

    // The next reply; an X error of one request leaves the rest readable.
    template <class T> std::expected<XcbReply<T>, X11Error> next() {
        return m_connection.await<T>(m_sequences.at(m_next++), m_deadline);
    }

private:
    X11Connection& m_connection;
    X11Deadline m_deadline;
    std::vector<unsigned int> m_sequences;
    std::size_t m_next = 0;
};

} // namespace tolvenmark
