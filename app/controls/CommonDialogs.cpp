/*
 * Opens the Qt colour, font, open and save dialogs over mobjCommonDialog and converts between
 * their values and the program's forms: colours as 0x00BBGGRR numbers or RRGGBB strings, fonts as
 * text like "italic bold 12pt Sans", and file filters as description|patterns pairs. Each public
 * call returns at once without a widget application, with its input or an empty answer. Static
 * helpers convert each way, so a value goes back in the form it came in.
 */
#include "app/controls/CommonDialogs.h"

#include "contract/Numbers.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/Graphics.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHash>

namespace zaltor {

namespace {

// Dialogs need the widgets; an unattended run has none.
bool widgetApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString CommonDialogs::translated(const QString &text) const
{
    return Translate ? Translate(text) : text;
}

qint32 CommonDialogs::startColor(const QVariant &color)
{
    bool ok = false;
    // A string longer than five characters is read as hexadecimal RRGGBB; a number or a shorter
    // string goes through toInt32, and anything unreadable starts the dialog at 0.
    if (color.typeId() == QMetaType::QString) {
        const QString text = color.toString();
        if (text.size() > 5) {
            // RRGGBB turned round into the stored order blue, green, red.
            const qint32 value = qint32((text.mid(4) + text.mid(2, 2) + text.left(2)).toUInt(&ok, 16));
            return ok ? value : 0;
        }
    }
    const qint32 value = toInt32(color.toString(), &ok);
    return ok ? value : 0;
}

// The answer has the type of the question: a number stays a number with -1 for cancel, a string
// comes back as RRGGBB and empty on cancel; 0x0080FF pads to "0080FF" and turns round to "FF8000".
QVariant CommonDialogs::colorAnswer(const QVariant &color, qint32 chosen)
{
    if (color.typeId() != QMetaType::QString)
        return chosen;
    if (chosen == -1)
        return QString();
    const QString hex = QString::number(chosen, 16).toUpper().rightJustified(6, u'0');
    return hex.mid(4, 2) + hex.mid(2, 2) + hex.left(2);
}

CommonDialogs::FontChoice CommonDialogs::readFont(const QString &cssFont)
{
    FontChoice font;
    QStringList names;
    // Blank-separated words: italic or oblique and bold or bolder set the style, one-character
    // words are skipped, a word starting with a digit gives the size from its first one or two
    // digits, and the rest form the name; "italic 12pt Times New Roman" gives italic, 12 and
    // "Times New Roman".
    for (const QString &word : cssFont.split(u' ', Qt::SkipEmptyParts)) {
        const QString lower = word.toLower();
        if (lower == QLatin1String("italic") || lower == QLatin1String("oblique"))
            font.Italic = true;
        else if (lower == QLatin1String("bold") || lower == QLatin1String("bolder"))
            font.Bold = true;
        else if (word.size() < 2)
            continue;
        else if (!isDigit(word[0]))
            names.append(word);
        else
            font.Size = word.left(isDigit(word[1]) ? 2 : 1).toInt();
    }
    // Without a name among the words the default one stays: the last word would be a size or style.
    if (!names.isEmpty())
        font.Name = names.join(u' ');
    return font;
}

// Writes the style, size and name in the order readFont reads them; a size of 0 or less is left
// out.
QString CommonDialogs::fontText(const FontChoice &font)
{
    QString text;
    if (font.Italic)
        text += QStringLiteral("italic ");
    if (font.Bold)
        text += QStringLiteral("bold ");
    if (font.Size > 0)
        text += QString::number(font.Size) + QStringLiteral("pt ");
    return text + font.Name;
}

// Pairs description and patterns: "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All
// (*)"; a last description without patterns is dropped, and a pair with no patterns gets "*".
QStringList CommonDialogs::nameFilters(const QString &filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &part : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString pattern = part.trimmed();
            // Names without a dot are files too.
            if (pattern == QLatin1String("*.*"))
                patterns.append(QStringLiteral("*"));
            else if (!pattern.isEmpty())
                patterns.append(pattern);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // QFileDialog splits patterns only at blanks.
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

// Takes the first pattern in the last parentheses and keeps its extension only when it has no
// wildcard: "Text (*.txt *.log)" gives "txt", while "All (*)" and "*.t?t" give nothing.
QString CommonDialogs::filterSuffix(const QString &nameFilter)
{
    const qsizetype open = nameFilter.lastIndexOf(u'(');
    const qsizetype close = nameFilter.lastIndexOf(u')');
    if (open < 0 || close < open)
        return QString();
    const QString first =
        nameFilter.mid(open + 1, close - open - 1).section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (!first.startsWith(QLatin1String("*.")))
        return QString();
    const QString suffix = first.mid(2);
    const bool plain =
        !suffix.isEmpty() && !suffix.contains(u'*') && !suffix.contains(u'?') && !suffix.contains(u'[');
    return plain ? suffix : QString();
}

// Only a path ending in a slash or backslash is a folder to start in; any other non-empty path is
// preselected as a file by prepareFileDialog.
QString CommonDialogs::startFolder(const QString &filePath)
{
    if (filePath.endsWith(u'/') || filePath.endsWith(u'\\'))
        return FileSystemEx::localPath(filePath);
    return QString();
}

// The folder comes from the first file alone, then each name follows: "/a/x.txt" and "/a/y.txt"
// give "/a", "x.txt", "y.txt"; a file at the root gives "/", and no files one empty string.
QStringList CommonDialogs::folderAndNames(const QStringList &files)
{
    if (files.isEmpty())
        return {QString()};
    const QString &first = files.first();
    const qsizetype slash = first.lastIndexOf(u'/');
    QStringList result{slash > 0 ? first.left(slash) : QStringLiteral("/")};
    for (const QString &file : files)
        result.append(file.mid(file.lastIndexOf(u'/') + 1));
    return result;
}

QVariant CommonDialogs::GetColor(const QVariant &Color)
{
    if (!widgetApplication())
        return Color;
    QColorDialog dialog(mobjCommonDialog);
    dialog.setCurrentColor(Graphics::qColor(startColor(Color)));
    // Stays -1 when the dialog is cancelled, so colorAnswer reports a cancel in the caller's form.
    qint32 chosen = -1;
    if (dialog.exec() == QDialog::Accepted) {
        const QColor color = dialog.selectedColor();
        chosen = Graphics::ColorFromRGB(
            RGBColor{quint8(color.red()), quint8(color.green()), quint8(color.blue())});
    }
    return colorAnswer(Color, chosen);
}

QString CommonDialogs::GetFont(const QString &CssFont)
{
    if (!widgetApplication())
        return CssFont;
    const FontChoice start = readFont(CssFont);
    QFont font(start.Name);
    font.setBold(start.Bold);
    font.setItalic(start.Italic);
    if (start.Size > 0)
        font.setPointSize(start.Size);
    QFontDialog dialog(font, mobjCommonDialog);
    // A cancel answers an empty string, unlike the unattended case, which returns the font it was
    // given.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QFont chosen = dialog.selectedFont();
    return fontText(FontChoice{chosen.family(), chosen.bold(), chosen.italic(), chosen.pointSize()});
}

namespace {

void prepareFileDialog(QFileDialog &dialog, const QString &filePath, const QStringList &filters)
{
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    const QString folder = CommonDialogs::startFolder(filePath);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    else if (!filePath.isEmpty())
        dialog.selectFile(FileSystemEx::localPath(filePath));
}

} // namespace

QString CommonDialogs::GetSaveFile(const QString &FilePath, const QString &DialogTitle,
                                   const QString &FileFilter, bool PromptForOverwrite)
{
    if (!widgetApplication())
        return QString();
    QFileDialog dialog(mobjCommonDialog,
                       DialogTitle.isEmpty() ? translated(DefaultSaveFileTitle) : DialogTitle);
    prepareFileDialog(dialog, FilePath,
                      nameFilters(FileFilter.isEmpty() ? translated(DefaultFileFilter) : FileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !PromptForOverwrite);
    // Added before the overwrite question, so that it asks about the file that is written. The
    // dialog names a filter with or without its patterns.
    QHash<QString, QString> suffixes;
    for (const QString &filter : dialog.nameFilters()) {
        suffixes.insert(filter, filterSuffix(filter));
        suffixes.insert(filter.left(filter.lastIndexOf(QLatin1String(" ("))), filterSuffix(filter));
    }
    const auto follow = [&dialog, suffixes](const QString &filter) {
        dialog.setDefaultSuffix(suffixes.value(filter));
    };
    // Sets the suffix for the filter shown at first; the connection keeps it in step with later
    // choices, so "notes" typed under the Text filter is saved as notes.txt.
    follow(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QVariant CommonDialogs::GetOpenFile(const QString &FilePath, const QString &DialogTitle,
                                    const QString &FileFilter, bool MultiSelect)
{
    if (!widgetApplication())
        return QVariant();
    QFileDialog dialog(mobjCommonDialog,
                       DialogTitle.isEmpty() ? translated(DefaultOpenFileTitle) : DialogTitle);
    prepareFileDialog(dialog, FilePath,
                      nameFilters(FileFilter.isEmpty() ? translated(DefaultFileFilter) : FileFilter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // One file comes back as a string; several as the folder followed by the names, where a cancel
    // gives one empty string just as an empty selection would.
    if (!MultiSelect)
        return chosen ? dialog.selectedFiles().value(0) : QString();
    return chosen ? folderAndNames(dialog.selectedFiles()) : QStringList{QString()};
}

} // namespace zaltor
