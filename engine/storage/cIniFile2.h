#pragma once

#include "contract/Collection.h"
#include "engine/storage/cIniFolder.h"
#include "engine/storage/cIniValue.h"

#include <QObject>
#include <QString>

#include <memory>

namespace zaltor {

// An INI document held as a tree: one section per folder, headed by the folder's path. Unlike the
// flat store (IniFile) a line holding "=" is always a value line, there are no comments, every
// folder is written (an empty one too) followed by an empty line, and "=" inside a name is
// written as MaskEqual, in value names and folder headers alike.
class cIniFile2 : public QObject
{
    Q_OBJECT

public:
    // names: how folder and value names compare. Documents of the listing cache hold names of
    // remote files and compare them exactly; the others ignore case.
    explicit cIniFile2(KeyCompare names = KeyCompare::Text, QObject *parent = nullptr);
    ~cIniFile2() override;

    // Made with the document; none after Dispose.
    cIniFolderPtr Root;
    // The file Load read last or Save writes.
    QString FilePath;
    bool Changed = false;
    // The text-stream format (TextFile::Format) Save writes and Load recorded.
    qint32 Format = 0;
    // Stands for "=" inside names in the file. A name's own text of the mask is written with a "?"
    // after the mask's first character, and one "?" more after any it already has there, so every
    // name reads back as it was.
    QString MaskEqual = QStringLiteral("\u00F8\u00FE");

    KeyCompare NameCompare() const { return m_names; }

    // A name as the file holds it, and back; a mask of fewer than two characters masks nothing.
    static QString masked(QStringView name, const QString &mask);
    static QString unmasked(QStringView text, const QString &mask);

    // Releases the whole tree; the document is not used afterwards.
    void Dispose();

    // Folder and Value of the root.
    cIniFolderPtr Folder(const QString &folderPath, bool create = true);
    cIniValuePtr Value(const QString &valuePath, bool create = true);

    // "IniFile: ", the failing step, ": " and the reason; a later success keeps it.
    const QString &LastError() const { return m_lastError; }

    // Merges the file into the tree: folders are reused, values of the same name replaced. A
    // header that names no folder ("[]", "[a\\b]") makes the lines under it count for nothing,
    // up to the next header. False when the file can't be read, the tree unchanged.
    bool Load(const QString &filePath, qint32 format = 0);
    // Writes the whole tree to FilePath in Format, replacing the file only once the new one is
    // complete.
    bool Save();

signals:
    void OnError(const QString &Message);

private:
    cIniFolder &root() const;
    // The folder a header line names, made where missing; null when a name in it is empty.
    cIniFolder *headerFolder(QStringView headerPath);

    void fail(const QString &step, const QString &reason);

    KeyCompare m_names;
    QString m_lastError;
};

} // namespace zaltor
