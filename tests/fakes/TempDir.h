#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tolvenmark::testing {

// A temporary folder for one test, with helpers to lay out fixture files in it.
class TempDir {
public:
    TempDir();

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

    // Writes `contents` at `relative`, creating folders; returns the full path.
    QString write(const QString& relative, const QByteArray& contents) const;
    // A shell script at `relative` that does nothing, executable by its owner; returns the full path.
    QString writeProgram(const QString& relative) const;
    QString makeFolder(const QString& relative) const;
    QByteArray read(const QString& relative) const;
    bool exists(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

} // namespace tolvenmark::testing
