#pragma once

#include <QDBusArgument>
#include <QDBusMessage>
#include <vector>

namespace tolvenmark::testing {

// The entries of a reply whose first argument is an array of structures, each read by `read`; none when the
// call failed.
template <class T, class Read> std::vector<T> structsOf(const QDBusMessage& reply, Read read) {
    std::vector<T> entries;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return entries;
    }
    const auto list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        T entry;
        list.beginStructure();
        read(list, entry);
        list.endStructure();
        entries.push_back(std::move(entry));
    }
    list.endArray();
    return entries;
}

} // namespace tolvenmark::testing
