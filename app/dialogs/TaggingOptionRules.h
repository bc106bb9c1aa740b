#pragma once

#include "contract/DateTime.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace zaltor {

// The copy direction and tagging dialogs' choices as QTaggingOptions bits, and the date of their
// date filter as text, without a window.
class TaggingOptionRules
{
public:
    enum Kind { CopyDirection, Tagging };

    // The size filter's buttons; none is selected while the options hold no size bit.
    enum SizeOption { SizeNone = -1, SizeLargerOnSource, SizeLargerOnTarget, SizeEqual };

    struct Choice
    {
        // The new direction's button: 0 source to target, 1 target to source, 2 restore.
        int direction = 0;
        bool recursive = true;
        bool filesUndefined = true;
        bool filesIdentical = false;
        bool filesDifferent = true;
        bool untag = false;
        bool matchDate = false;
        bool dateBelow = false;
        // Else the source's date.
        bool useTargetDate = false;
        bool filterSize = false;
        SizeOption size = SizeLargerOnSource;
    };

    // What a new copy direction task holds: source to target, recursive, files with a sync or an
    // undefined status.
    static constexpr qint32 DefaultCopyDirection = 1285;

    // The controls as the options set them, over their design state.
    static Choice decode(qint32 options);
    // The options the dialog of that kind stores: the copy direction dialog writes the direction
    // and the status boxes, the tagging dialog untagging instead.
    static qint32 encode(const Choice &choice, Kind kind);
    // The copy direction dialog's OK: at least one status box.
    static bool hasStatus(const Choice &choice)
    {
        return choice.filesUndefined || choice.filesIdentical || choice.filesDifferent;
    }

    // Dates as the date filter shows and reads them: the system's short date with a four-digit
    // year, then its short time.
    explicit TaggingOptionRules(const QLocale &locale = QLocale::system());
    QString dateText(DateTime value) const;
    // The text with or without its time; none when it is no date.
    std::optional<DateTime> parseDate(const QString &text) const;
    QString dateFormat() const { return m_dateFormat; }

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
};

} // namespace zaltor
