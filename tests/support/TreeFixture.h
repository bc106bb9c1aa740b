#pragma once

#include "contract/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace zaltor::test {

// A temporary folder in which a test lays out files and folders by relative path ("a/b/c.txt").
class TreeFixture : public QTemporaryDir
{
public:
    // Absolute path of a relative one.
    QString absolute(const QString &relativePath) const;
    // Writes the file (making its folders) and sets its modification time when one is given.
    bool createFile(const QString &relativePath, const QByteArray &data = QByteArray(),
                    DateTime modified = DateTime());
    bool createDir(const QString &relativePath);
    QByteArray readFile(const QString &relativePath) const;
    bool exists(const QString &relativePath) const;
    // Sets a file's or folder's modification time.
    bool setTime(const QString &relativePath, DateTime modified);

    // Everything below any folder in one line, sorted: "d/" for a folder, "d/f.txt=content" for a
    // file.
    static QString contents(const QString &folder);
};

} // namespace zaltor::test
