/*
 * Registers a file type with the desktop through files in the user's data and config folders: a
 * shared MIME package, a desktop entry, an SVG icon and a line in the defaults list. install
 * writes each file only when its bytes differ and can set the type's default. It then reruns the
 * desktop's database tools only for the files that changed. remove deletes all three files, drops
 * the default and always reruns both tools.
 */
#include "platform/DesktopFileType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <utility>

namespace zaltor {

namespace {

// Defaults are read and written only under this exact header, compared after trimming.
const QLatin1String DefaultsSection("[Default Applications]");

// Writes the file unless it holds data already; whether it was written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile current(path);
    // Comparing sizes first avoids reading a file that cannot match; a missing or unreadable file
    // counts as different.
    if (current.open(QIODevice::ReadOnly) && current.size() == data.size() && current.readAll() == data)
        return false;
    // The folder chain is created first, because QSaveFile cannot open a file in a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// A value of type string in a desktop entry escapes its backslashes and line breaks; this applies
// on top of the Exec quoting.
QString escapeString(QString text)
{
    // Backslashes are doubled first; otherwise the backslashes added for the line breaks and tabs
    // below would be doubled again.
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'\n', QLatin1String("\\n"));
    text.replace(u'\t', QLatin1String("\\t"));
    text.replace(u'\r', QLatin1String("\\r"));
    return text;
}

} // namespace

DesktopFileType::DesktopFileType(Type type)
    : m_type(std::move(type))
{}

QString DesktopFileType::packagePath() const
{
    // The package is named after the desktop id without its last extension: "org.x.app.desktop"
    // gives "org.x.app.xml".
    return dataFolder() + QLatin1String("/mime/packages/") + QFileInfo(m_type.desktopId).completeBaseName() +
           QLatin1String(".xml");
}

QString DesktopFileType::entryPath() const
{
    return dataFolder() + QLatin1String("/applications/") + m_type.desktopId;
}

QString DesktopFileType::iconPath() const
{
    return dataFolder() + QLatin1String("/icons/hicolor/scalable/apps/") + m_type.iconName +
           QLatin1String(".svg");
}

QString DesktopFileType::mimeAppsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/mimeapps.list");
}

QString DesktopFileType::execLine(const QString &program)
{
    // A literal "%" is doubled so that it is no field code; an argument with a reserved character
    // is double-quoted, and inside the quotes " ` $ \ take a backslash.
    QString argument = program;
    argument.replace(u'%', QLatin1String("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool quote =
        std::any_of(argument.cbegin(), argument.cend(), [](QChar c) { return reserved.contains(c); });
    // Example: the program /opt/my app/run contains a blank, so it becomes "/opt/my app/run" %f
    // with the quotes included.
    if (quote) {
        QString quoted(u'"');
        for (const QChar c : std::as_const(argument)) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        argument = quoted + u'"';
    }
    return argument + QLatin1String(" %f");
}

void DesktopFileType::install(bool makeDefault) const
{
    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <icon name=\"%3\"/>\n"
                       "    <glob pattern=\"%4\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(m_type.mimeType.toHtmlEscaped(), m_type.comment.toHtmlEscaped(),
                 m_type.iconName.toHtmlEscaped(), m_type.pattern.toHtmlEscaped());
    // The two write results decide which database tool must run; a changed icon triggers no
    // refresh.
    const bool packageWritten = writeFile(packagePath(), package.toUtf8());

    const bool entryWritten = writeFile(entryPath(), entry());
    writeFile(iconPath(), m_type.iconSvg);
    if (makeDefault)
        setDefault(true);
    // The desktop's databases are made anew only for what changed: a whole MIME database is no
    // small write.
    if (packageWritten)
        refresh(QStringLiteral("update-mime-database"), dataFolder() + QLatin1String("/mime"));
    if (entryWritten)
        refresh(QStringLiteral("update-desktop-database"), dataFolder() + QLatin1String("/applications"));
}

QByteArray DesktopFileType::entry() const
{
    // Exec passes through both execLine and string escaping, so a backslash inside the Exec quotes
    // is written as four backslashes in the file.
    return (QLatin1String("[Desktop Entry]\nType=Application\nName=") + escapeString(m_type.name) +
            QLatin1String("\nExec=") + escapeString(execLine(m_type.program)) + QLatin1String("\nIcon=") +
            m_type.iconName + QLatin1String("\nMimeType=") + m_type.mimeType +
            QLatin1String(";\nTerminal=false\nCategories=Utility;\n"))
        .toUtf8();
}

bool DesktopFileType::entryOutdated() const
{
    QFile file(entryPath());
    // A missing or unreadable entry is not reported as outdated; only an existing entry with
    // different bytes is.
    return file.open(QIODevice::ReadOnly) && file.readAll() != entry();
}

void DesktopFileType::remove() const
{
    // Failed removals are ignored, and both tools run even when none of the files existed.
    QFile::remove(packagePath());
    QFile::remove(entryPath());
    QFile::remove(iconPath());
    setDefault(false);
    refresh(QStringLiteral("update-mime-database"), dataFolder() + QLatin1String("/mime"));
    refresh(QStringLiteral("update-desktop-database"), dataFolder() + QLatin1String("/applications"));
}

void DesktopFileType::setDefault(bool ours) const
{
    // The file is the user's: only our type's line changes, every other line stays as it is.
    QFile file(mimeAppsPath());
    QStringList lines;
    if (file.open(QIODevice::ReadOnly))
        lines = QString::fromUtf8(file.readAll()).split(u'\n');
    file.close();
    // The final newline would split into a trailing empty element; dropping it keeps the join
    // below from adding a second newline.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString key = m_type.mimeType + u'=';
    qsizetype section = -1;
    qsizetype line = -1;
    qsizetype end = lines.size();
    // The scan stops at the header after the defaults section. If the key appears there more than
    // once, the last occurrence is used.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.startsWith(u'[')) {
            if (section >= 0) {
                end = i;
                break;
            }
            if (trimmed == DefaultsSection)
                section = i;
        } else if (section >= 0 && trimmed.startsWith(key)) {
            line = i;
        }
    }
    QStringList ids;
    if (line >= 0)
        ids = lines[line].trimmed().mid(key.size()).split(u';', Qt::SkipEmptyParts);
    // Example: with "text/x-foo=other.desktop;mine.desktop;" and ours set, ids become
    // [mine.desktop, other.desktop], giving "text/x-foo=mine.desktop;other.desktop;".
    ids.removeAll(m_type.desktopId);
    // Clearing a type that has no line changes nothing, so the file is not rewritten.
    if (ours)
        ids.prepend(m_type.desktopId);
    else if (line < 0)
        return;

    const QString value = key + ids.join(u';') + u';';
    // When our id was the only one, the whole line goes rather than being left as "text/x-foo=;".
    if (line >= 0 && ids.isEmpty()) {
        lines.removeAt(line);
    } else if (line >= 0) {
        lines[line] = value;
    } else if (section >= 0) {
        // After the section's last entry, before any blank lines that close it.
        while (end > section + 1 && lines[end - 1].trimmed().isEmpty())
            --end;
        lines.insert(end, value);
    } else {
        // A blank line separates the new section from the last non-blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(DefaultsSection);
        lines.append(value);
    }
    // writeFile skips the write when the rebuilt text equals what is already on disk.
    writeFile(mimeAppsPath(), (lines.join(u'\n') + u'\n').toUtf8());
}

void DesktopFileType::refresh(const QString &tool, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    // A missing tool or a missing folder skips the refresh without any report.
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    // All three streams go to the null device, so the tool neither waits for input nor fills an
    // unread pipe.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    // Waits at most 30 seconds; the tool's exit status is not read.
    process.waitForFinished(30000);
}

} // namespace zaltor
