#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace zaltor {

// The system's colour, font, open and save dialogs behind four calls with plain arguments and
// results. The program keeps one (modMain::gCommonDialogs). Without a widget application (an
// unattended run) no dialog shows and each call gives its result for nothing chosen.
class CommonDialogs
{
public:
    // The window the dialogs belong to; they show without one too.
    QPointer<QWidget> mobjCommonDialog;
    // Used when a caller gives no title or filter. A filter holds pairs of a text and its patterns,
    // all separated by "|", the patterns of one pair by ";".
    QString DefaultSaveFileTitle = QStringLiteral("Save File...");
    QString DefaultOpenFileTitle = QStringLiteral("Open File...");
    QString DefaultFileFilter = QStringLiteral("All Files (*.*)|*.*");
    // Puts the default title and filter into the user's language; shown as they are without one.
    std::function<QString(const QString &text)> Translate;

    // Lets the user pick a colour, starting from Color: a text "RRGGBB" of six hexadecimal digits
    // (longer than five characters), else a number 0x00BBGGRR. The answer has the form of the
    // question: "RRGGBB" text, "" when cancelled, or the number, -1 when cancelled (a numeric text
    // of five characters or fewer starts from its number and is answered as text).
    QVariant GetColor(const QVariant &Color);
    // Lets the user pick a font, starting from a description such as "bold 12pt Courier New";
    // answers "italic bold 10pt Arial" style text, "" when cancelled.
    QString GetFont(const QString &CssFont);
    // A path ending in "/" (or "\") is the folder the dialog starts in; another is proposed as
    // the file. The chosen path, "" when cancelled; a name chosen without an extension gets that
    // of the chosen filter.
    QString GetSaveFile(const QString &FilePath, const QString &DialogTitle = QString(),
                        const QString &FileFilter = QString(), bool PromptForOverwrite = true);
    // As GetSaveFile for an existing file: the path as text. With MultiSelect a list: the folder,
    // then the chosen names; one empty text when cancelled.
    QVariant GetOpenFile(const QString &FilePath, const QString &DialogTitle = QString(),
                         const QString &FileFilter = QString(), bool MultiSelect = false);
    bool IsInitialized() const { return !mobjCommonDialog.isNull(); }

    // The steps between the arguments and the dialogs.

    // The colour (0x00BBGGRR) a GetColor argument starts from.
    static qint32 startColor(const QVariant &color);
    // A chosen colour (-1 for none) in the form of the GetColor argument.
    static QVariant colorAnswer(const QVariant &color, qint32 chosen);

    struct FontChoice
    {
        QString Name = QStringLiteral("Arial");
        bool Bold = false;
        bool Italic = false;
        int Size = 10;

        bool operator==(const FontChoice &) const = default;
    };
    // Reads the words of a description in any order: "italic" or "oblique", "bold" or "bolder",
    // a size that starts with one or two digits ("8pt", "12pt"), the other words the name. Words
    // of one character are left out.
    static FontChoice readFont(const QString &cssFont);
    static QString fontText(const FontChoice &font);

    // Our filter as QFileDialog's name filters, "text (patterns)" one a filter.
    static QStringList nameFilters(const QString &filter);
    // The extension that a save dialog adds to a name typed without one under a QFileDialog
    // name filter: that of its first pattern "*.ext"; none for "*" and patterns with more
    // wildcards.
    static QString filterSuffix(const QString &nameFilter);
    // The start folder of a path ending in a separator, else "".
    static QString startFolder(const QString &filePath);
    // The folder of the chosen files (all in one folder), then their names.
    static QStringList folderAndNames(const QStringList &files);

private:
    QString translated(const QString &text) const;
};

} // namespace zaltor
