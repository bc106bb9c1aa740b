/*
 * Implements the translation table and its language files. GetFiles and AddFiles list files by
 * base name; Load reads a listed file, replacing the table with its entries and taking CharSet and
 * RTL from its head; Save writes the table back in the same layout and clears Changed. ItemB looks
 * texts up, adding unknown ones with empty translations, and fills placeholders through fillText.
 * Failures are stored in LastError and emitted through OnError, except in AddFiles and for the
 * errors LoadCharSets throws.
 */
#include "engine/storage/cLocalization.h"

#include "contract/Error.h"
#include "contract/Numbers.h"
#include "contract/TextFill.h"
#include "engine/storage/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace zaltor {

namespace {

// U+00FF followed by "=" separates a text from its translation, so a plain "=" may appear in
// either.
constexpr QStringView separator = u"\u00FF=";
constexpr QStringView lineEnd = u"\r\n";

// Name and extension split at the last "." of the file name, as language names are made.
QString baseName(const QString &path)
{
    // For "de.lng" this gives "de", for "en.us.lng" "en.us", and a name without a dot as it is.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // No dot means no extension, which never matches a nonempty one asked for.
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

} // namespace

cLocalization::cLocalization(QObject *parent)
    : QObject(parent)
{}

cLocalization::~cLocalization() = default;

QString cLocalization::ItemB(const QString &text, const QVariantList &values)
{
    QString *stored = m_translations.find(text);
    if (!stored) {
        // The entry just added is the last one, at index count().
        m_translations.add(text, QString());
        stored = &m_translations.item(m_translations.count());
    }
    // An empty translation falls back to the English text, which is then filled the same way.
    return fill(stored->isEmpty() ? text : *stored, values);
}

QString cLocalization::fill(const QString &text, const QVariantList &values)
{
    return fillText(text, values);
}

QString cLocalization::ItemA(const QString &text) const
{
    return m_translations.value(text);
}

void cLocalization::setItemA(const QString &text, const QString &value)
{
    QString stored = value;
    // Stored with "%b" so one entry stays on one line of the file.
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("%b"));
    // Only an existing entry is removed; an unknown text with an empty value goes on below and is
    // added with an empty translation, leaving Changed unset.
    if (stored.isEmpty() && m_translations.take(text)) {
        Changed = true;
        return;
    }
    QString *current = m_translations.find(text);
    if (!current) {
        m_translations.add(text, QString());
        current = &m_translations.item(m_translations.count());
    }
    if (*current != stored) {
        *current = stored;
        Changed = true;
    }
}

bool cLocalization::Exists(const QString &key) const
{
    return m_translations.contains(key);
}

QStringList cLocalization::Keys() const
{
    return m_translations.keys();
}

QStringList cLocalization::Items() const
{
    QStringList result;
    result.reserve(m_translations.count());
    for (const QString &item : m_translations)
        result.append(item);
    return result;
}

bool cLocalization::GetFiles(const QString &folder, const QString &extension)
{
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir()) {
        raiseError(QStringLiteral("GetFiles: The selected language file folder doesn't exist: \r\n") +
                   folder);
        return false;
    }
    const QDir dir(folder);
    // The folder and the cleared list are set before the permission check, so a folder that can't
    // be read leaves no languages listed.
    m_folder = dir.absolutePath();
    m_files.clear();
    // Listing needs both read and execute (search) permission on the folder.
    if (!folderInfo.isReadable() || !folderInfo.isExecutable()) {
        raiseError(QStringLiteral("GetFiles: Permission denied"));
        return false;
    }
    listFolder(dir, extension);
    return true;
}

bool cLocalization::AddFiles(const QString &folder, const QString &extension)
{
    const QFileInfo folderInfo(folder);
    if (folder.isEmpty() || !folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable())
        return false;
    listFolder(QDir(folder), extension);
    return true;
}

void cLocalization::listFolder(const QDir &dir, const QString &extension)
{
    // Sorted by name so the language menu keeps one order whatever the file system.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        // The extension is compared without case, so "DE.LNG" passes for "lng".
        if (!extension.isEmpty() &&
            extensionOf(entry.fileName()).compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = baseName(entry.fileName());
        // A further file with a listed base name replaces that path in place, keeping its
        // position.
        if (QString *path = m_files.find(name))
            *path = entry.absoluteFilePath();
        else
            m_files.add(name, entry.absoluteFilePath());
    }
}

QStringList cLocalization::Languages() const
{
    return m_files.keys();
}

void cLocalization::ClearFiles()
{
    m_files.clear();
}

bool cLocalization::Load(const QString &language)
{
    const QString *listed = m_files.find(language);
    if (!listed) {
        raiseError(QStringLiteral("Load: Selected language doesn't exist: ") + language);
        return false;
    }
    const QString path = *listed;
    QString text;
    if (!readText(path, TextFile::Unicode, text))
        return false;

    // The table is replaced only after the file was read; a head error below still leaves the new
    // table in place while Language stays as before.
    m_translations.clear();
    Changed = false;
    bool failed = false;
    bool inHead = true;
    // The first line ("<head>") is not examined.
    const QStringView rest = QStringView(text).mid(qMin<qsizetype>(8, text.size()));
    for (const QStringView line : rest.tokenize(lineEnd)) {
        if (inHead) {
            // Lines up to "</head>" are head settings; pairs with other names than CharSet and RTL
            // are ignored.
            if (line == u"</head>") {
                inHead = false;
                continue;
            }
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0)
                continue;
            const QStringView name = line.left(equals);
            const QString value = line.mid(equals + 1).toString();
            if (name.compare(u"charset", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                const qint32 charSet = toInt32(value, &ok);
                // A CharSet that does not convert marks the load as failed, but the remaining
                // lines are still read.
                if (ok)
                    m_charSet = charSet;
                else
                    failed = true;
            } else if (name.compare(u"rtl", Qt::CaseInsensitive) == 0) {
                if (isNumeric(value))
                    m_rightToLeft = value.trimmed().toDouble() != 0.0;
                else
                    failed = true;
            }
            continue;
        }
        const qsizetype at = line.indexOf(separator);
        // Lines without the separator, the empty line after the head included, carry no entry.
        if (at < 0)
            continue;
        const QString key = line.left(at).toString();
        const QString translation = line.mid(at + separator.size()).toString();
        // A text repeated in the file keeps its first position and takes the last translation.
        if (QString *stored = m_translations.find(key))
            *stored = translation;
        else
            m_translations.add(key, translation);
    }
    if (failed) {
        raiseError(QStringLiteral("Load: An error occurred while processing the file:\r\n") + path +
                   QStringLiteral(" (") + language + QLatin1Char(')'));
        return false;
    }
    m_language = language;
    return true;
}

bool cLocalization::LoadFile(const QString &path)
{
    const QString name = baseName(path);
    // Listed first, replacing a listed path of that name, because Load only accepts listed
    // languages.
    if (QString *listed = m_files.find(name))
        *listed = path;
    else
        m_files.add(name, path);
    return Load(name);
}

bool cLocalization::Save(const QString &path)
{
    QString text = QStringLiteral("<head>\r\nCharSet=") + QString::number(m_charSet) +
                   QStringLiteral("\r\nRTL=") + QChar(m_rightToLeft ? u'1' : u'0') +
                   QStringLiteral("\r\n</head>\r\n");
    // Each entry is preceded by CR LF, which gives the empty line after the head and no line break
    // after the last entry.
    for (const auto &entry : m_translations.entries()) {
        text += lineEnd;
        text += entry.key;
        text += separator;
        text += entry.item;
    }
    if (!WriteTextFileU(path, text, TextFile::Unicode))
        return false;
    // Saving under another name makes that base name the language even though the file is not
    // listed.
    m_language = baseName(path);
    Changed = false;
    return true;
}

QString cLocalization::CurrentFile() const
{
    return m_files.value(m_language);
}

void cLocalization::ClearTranslation()
{
    m_language.clear();
    m_translations.clear();
    // RightToLeft and the listed files stay as they are; Changed is not touched.
    m_charSet = 0;
}

void cLocalization::setCharSet(qint32 value)
{
    if (value != m_charSet)
        Changed = true;
    m_charSet = value;
}

bool cLocalization::LoadCharSets(const QString &filePath)
{
    // The old list is emptied first, so a file that can't be read leaves none.
    m_charSets.removeAll();
    if (filePath.isEmpty()) {
        static const std::pair<const char16_t *, qint32> builtIn[] = {
            {u"ANSI", 0},       {u"ARABIC", 178}, {u"BALTIC", 186}, {u"CHINESEBIG5", 136},
            {u"DEFAULT", 1},    {u"EE", 238},     {u"GB2312", 134}, {u"GREEK", 161},
            {u"HANGUL", 129},   {u"HEBREW", 177}, {u"OEM", 255},    {u"RUSSIAN", 204},
            {u"SHIFTJIS", 128}, {u"SYMBOL", 2},   {u"THAI", 222},   {u"TURKISH", 162}};
        for (const auto &[name, number] : builtIn)
            m_charSets.add(QString::fromUtf16(name), number);
        return true;
    }
    QString text;
    if (!readText(filePath, TextFile::Ansi, text))
        return false;
    // Lines end with CR LF; a file edited here may have LF alone.
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Comment lines starting with ";" and lines with no "=" or several are skipped.
        if (line.startsWith(u';') || line.count(u'=') != 1)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        QStringView number = line.mid(equals + 1);
        const qsizetype comma = number.indexOf(u',');
        // Only the part before a comma counts, so "NAME=12,x" gives 12.
        if (comma >= 0)
            number = number.left(comma);
        bool ok = false;
        const qint32 value = toInt32(number.toString(), &ok);
        if (!ok) {
            // A numeric text that still fails to convert is taken as too large and throws Overflow
            // (6); anything else throws Type mismatch (13).
            if (isNumeric(number.toString()))
                throw Error(6, QStringLiteral("Overflow"));
            throw Error(13, QStringLiteral("Type mismatch"));
        }
        m_charSets.setItem(line.left(equals).toString(), value);
    }
    return true;
}

bool cLocalization::readText(const QString &filePath, int format, QString &text)
{
    QString error;
    if (TextFile::read(filePath, format, text, error))
        return true;
    // Reported as "cLocalization: ReadTextFileU: " followed by the TextFile message.
    setError(QStringLiteral("ReadTextFileU: ") + error);
    return false;
}

QString cLocalization::ReadTextFileU(const QString &filePath, int format)
{
    QString text;
    return readText(filePath, format, text) ? text : readFailure();
}

bool cLocalization::WriteTextFileU(const QString &filePath, const QString &text, int format)
{
    QString error;
    if (TextFile::write(filePath, text, format, error))
        return true;
    setError(QStringLiteral("WriteTextFileU: ") + error);
    return false;
}

void cLocalization::raiseError(const QString &message)
{
    m_lastError = message;
    // The message is stored before the signal, so a slot can read it through LastError.
    emit OnError(m_lastError);
}

void cLocalization::setError(const QString &description)
{
    raiseError(QStringLiteral("cLocalization: ") + description);
}

} // namespace zaltor
