#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zaltor {

// The marker file "d~d" that carries a drag of elements other programs can't reach by a path (an
// FTP location): it lists the elements, a file manager copies it into the folder it is dropped on,
// and the program then copies the real elements there itself. A second instance reads it to offer
// its drop menu.
//
// It lives in the program's runtime folder (the user's own, mode 0700): UTF-16LE with a byte-order
// mark, CR LF between lines, the base path (engine form) first, then one line per element, "f:"
// and the name of a file, "d:" and the name of a folder, files first. Names never hold line ends;
// "|" and blanks are carried as they are.
class DragMarker
{
public:
    struct Entry
    {
        bool file = true;
        QString name;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    QString basePath;
    QList<Entry> entries;

    static inline const QString FileName = QStringLiteral("d~d");

    // The runtime folder, made with mode 0700 when missing; empty when it can't be had.
    static QString folder();
    // The marker file's path in it; empty without the folder.
    static QString path();
    // Whether a dropped path is our marker: the file "d~d" in our runtime folder, as the file
    // system tells (also through a link). Any other "d~d" is an ordinary file.
    static bool isOurs(const QString &systemPath);
    // A name one entry can carry: one element, no separator, no line end, not "." or "..".
    static bool validName(const QString &name);

    QByteArray encode() const;
    // The marker read back; none when the bytes are no marker or an entry names no single element.
    static std::optional<DragMarker> decode(const QByteArray &bytes);
    // Writes the marker file, replacing the last one; false when it can't.
    bool write() const;
    // The marker at a dropped path; none unless it is ours and readable.
    static std::optional<DragMarker> read(const QString &systemPath);
};

} // namespace zaltor
