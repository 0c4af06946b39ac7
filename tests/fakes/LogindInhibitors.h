#pragma once

#include <QString>
#include <iosfwd>
#include <vector>

namespace tolvenmark::testing {

class DBusMock;

// One inhibitor lock as dbusmock's logind lists it.
struct ListedInhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
    friend bool operator==(const ListedInhibitor&, const ListedInhibitor&) = default;
};

// The locks a logind mock (PrivateBus::startLogind) holds now (ListInhibitors), in no fixed order.
std::vector<ListedInhibitor> listInhibitors(const DBusMock& logind);

// Tells gtest how to print a lock.
void PrintTo(const ListedInhibitor& inhibitor, std::ostream* out);

// The locks Tolvenmark takes.
inline const ListedInhibitor sleepLock{QStringLiteral("sleep"), QStringLiteral("Tolvenmark"),
                                       QStringLiteral("Take the last reading before sleep"), QStringLiteral("delay")};
inline const ListedInhibitor shutdownLock{QStringLiteral("shutdown"), QStringLiteral("Tolvenmark"),
                                          QStringLiteral("Take the last reading before power-off"),
                                          QStringLiteral("delay")};

} // namespace tolvenmark::testing
