/*
 * Lays out fixture files in a QTemporaryDir that is removed with the object. Each helper maps a
 * relative path into the folder through file(). write and writeProgram throw on failure, while
 * read returns empty bytes for a missing or unreadable file.
 */
#include "fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace tolvenmark::testing {

TempDir::TempDir() {
    if (!m_dir.isValid()) {
        throw std::runtime_error("no temporary folder");
    }
}

QString TempDir::write(const QString& relative, const QByteArray& contents) const {
    const QString full = file(relative);
    // Parent folders come first so nested paths such as "a/b/c.txt" can be opened; a mkpath
    // failure shows up as the open failing.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile out(full);
    // Truncate replaces any earlier contents, and a short write counts as failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(contents) != contents.size()) {
        throw std::runtime_error("cannot write fixture");
    }
    return full;
}

QString TempDir::writeProgram(const QString& relative) const {
    const QString full = write(relative, "#!/bin/sh\n");
    // Adds only the owner's execute bit to whatever permissions the new file got.
    if (!QFile::setPermissions(full, QFile::permissions(full) | QFileDevice::ExeOwner)) {
        throw std::runtime_error("cannot make fixture executable");
    }
    return full;
}

QString TempDir::makeFolder(const QString& relative) const {
    const QString full = file(relative);
    QDir().mkpath(full);
    return full;
}

QByteArray TempDir::read(const QString& relative) const {
    QFile in(file(relative));
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    return in.readAll();
}

bool TempDir::exists(const QString& relative) const {
    return QFileInfo::exists(file(relative));
}

} // namespace tolvenmark::testing
