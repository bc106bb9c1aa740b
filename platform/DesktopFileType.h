#pragma once

#include <QByteArray>
#include <QString>

namespace zaltor {

// A file type as the freedesktop desktops know it, kept in the user's own folders: a
// shared-mime-info package naming the type and its pattern, a desktop entry that opens such files
// with the program, the program's icon, and the user's choice of default application in
// mimeapps.list. All paths come from QStandardPaths, so tests with their own XDG folders stay in
// them. Failures are not reported: a desktop without these files simply doesn't know the type.
class DesktopFileType
{
public:
    struct Type
    {
        QString mimeType;  // "application/x-zaltor-project"
        QString pattern;   // "*.zlp"
        QString comment;   // the type's description
        QString desktopId; // "zaltor.desktop"; the install rule puts the same ID in place
        QString name;      // the application's name in the entry
        QString program;   // the executable's absolute path
        QString iconName;  // "zaltor"
        QByteArray iconSvg;
    };

    explicit DesktopFileType(Type type);

    // Writes the package, the entry and the icon, each only where it differs from what is there,
    // and makes the desktop's databases anew only for what changed. With makeDefault the entry
    // becomes the type's default application; defaults chosen earlier stay behind it in the list,
    // so that remove() gives them back.
    void install(bool makeDefault) const;
    // Removes what install() wrote and takes the entry out of the default list.
    void remove() const;
    // Whether the user's entry is there but not the one install() writes: another program file
    // (a build started before the installed program, or a program moved since) wrote it.
    bool entryOutdated() const;

    // The entry's Exec line: the program quoted as desktop entries want it, then "%f".
    static QString execLine(const QString &program);

    QString packagePath() const;
    QString entryPath() const;
    QString iconPath() const;
    static QString mimeAppsPath();

private:
    QByteArray entry() const;
    void setDefault(bool ours) const;
    static void refresh(const QString &tool, const QString &folder);

    Type m_type;
};

} // namespace zaltor
