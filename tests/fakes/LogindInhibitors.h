#pragma once

#include <QDBusUnixFileDescriptor>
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

// Takes `lock` from the logind mock as another process would (the mock names pid 123456 and uid 1000 as its
// holder); held while the descriptor is open, invalid when the mock refused.
QDBusUnixFileDescriptor takeInhibitor(const DBusMock& logind, const ListedInhibitor& lock);

// Tells gtest how to print a lock.
void PrintTo(const ListedInhibitor& inhibitor, std::ostream* out);

// The locks Tolvenmark takes.
inline const ListedInhibitor sleepLock{QStringLiteral("sleep"), QStringLiteral("Tolvenmark"),
                                       QStringLiteral("Take the last reading before sleep"), QStringLiteral("delay")};
inline const ListedInhibitor shutdownLock{QStringLiteral("shutdown"), QStringLiteral("Tolvenmark"),
                                          QStringLiteral("Take the last reading before power-off"),
                                          QStringLiteral("delay")};
// A package manager's while it installs updates.
inline const ListedInhibitor updatesLock{QStringLiteral("shutdown:sleep"), QStringLiteral("Software Updates"),
                                         QStringLiteral("Package updates are being installed"),
                                         QStringLiteral("block")};

} // namespace tolvenmark::testing
