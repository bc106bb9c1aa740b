/*
 * Converts between the tagging and copy direction dialogs' control states and their stored option
 * bits, and between dates and the text of the date filter. decode and encode are static and need
 * no locale; an instance holds the locale's short date and time formats, fixed at construction, so
 * dateText writes exactly the "date time" pattern that parseDate tries first.
 */
#include "app/dialogs/TaggingOptionRules.h"

#include "contract/Enumerations.h"

#include <QDateTime>

namespace zaltor {

namespace {

// "yy" alone would read "12/14/26" as 1926.
QString fourDigitYear(QString format)
{
    // Without this guard a format that already has "yyyy" would have each "yy" inside it doubled
    // to "yyyyyyyy"; "M/d/yy" becomes "M/d/yyyy", and "dd.MM.yyyy" is returned unchanged.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

} // namespace

TaggingOptionRules::Choice TaggingOptionRules::decode(qint32 options)
{
    Choice choice;
    // encode stores the direction button plus one, so a stored 1 decodes to button 0. A zero here
    // means no direction was written, as in a tagging task, and the default 0 is kept.
    const qint32 direction = options & TagRestore;
    if (direction != 0)
        choice.direction = direction - 1;
    choice.recursive = options & TagRecursive;
    choice.untag = options & TagUnTag;
    choice.filesUndefined = options & TagFilesUndefined;
    choice.filesIdentical = options & TagFilesIdentical;
    choice.filesDifferent = options & TagFilesDifferent;
    // Either side's bit turns the date filter on.
    choice.matchDate = options & (TagUseSourceDate | TagUseTargetDate);
    // Both date sides show the target's.
    choice.useTargetDate = options & TagUseTargetDate;
    choice.dateBelow = options & TagDateBelow;
    choice.filterSize = options & (TagSizeLargerOnSource | TagSizeLargerOnTarget | TagSizeEqual);
    // Set in the order equal, larger on source, larger on target, each switching off the one
    // before; a bit that is off deselects its button, so without any none stays selected.
    choice.size = SizeNone;
    if (options & TagSizeEqual)
        choice.size = SizeEqual;
    if (options & TagSizeLargerOnSource)
        choice.size = SizeLargerOnSource;
    if (options & TagSizeLargerOnTarget)
        choice.size = SizeLargerOnTarget;
    return choice;
}

qint32 TaggingOptionRules::encode(const Choice &choice, Kind kind)
{
    qint32 options = 0;
    // The date bits are written only while the filter is on, so dateBelow and the date side are
    // dropped when it is off.
    if (choice.matchDate)
        options |= (choice.dateBelow ? TagDateBelow : 0) |
                   (choice.useTargetDate ? TagUseTargetDate : TagUseSourceDate);
    if (choice.filterSize) {
        // Indexed by SizeOption: SizeLargerOnSource is 0, SizeLargerOnTarget 1 and SizeEqual 2, so
        // SizeEqual writes TagSizeEqual.
        static constexpr qint32 sizeBits[] = {TagSizeLargerOnSource, TagSizeLargerOnTarget, TagSizeEqual};
        if (choice.size != SizeNone)
            options |= sizeBits[choice.size];
    }
    // Only the copy direction dialog writes the status boxes and the direction; the tagging dialog
    // writes only untagging.
    if (kind == CopyDirection) {
        options |= (choice.filesDifferent ? TagFilesDifferent : 0) |
                   (choice.filesIdentical ? TagFilesIdentical : 0) |
                   (choice.filesUndefined ? TagFilesUndefined : 0);
        options |= choice.direction + 1;
    } else if (choice.untag) {
        options |= TagUnTag;
    }
    if (choice.recursive)
        options |= TagRecursive;
    return options;
}

TaggingOptionRules::TaggingOptionRules(const QLocale &locale)
    : m_locale(locale)
    , m_dateFormat(fourDigitYear(locale.dateFormat(QLocale::ShortFormat)))
    , m_timeFormat(locale.timeFormat(QLocale::ShortFormat))
{}

QString TaggingOptionRules::dateText(DateTime value) const
{
    // Wall-clock fields as they are: the value carries no offset to convert.
    const QDateTime shown(QDate(value.year(), value.month(), value.day()),
                          QTime(value.hour(), value.minute(), value.second()));
    return m_locale.toString(shown, m_dateFormat + u' ' + m_timeFormat);
}

std::optional<DateTime> TaggingOptionRules::parseDate(const QString &text) const
{
    const QString trimmed = text.trimmed();
    // Text with a time is tried first; text holding only a date falls through to the date format
    // alone.
    const QDateTime withTime = m_locale.toDateTime(trimmed, m_dateFormat + u' ' + m_timeFormat);
    if (withTime.isValid()) {
        const QDate date = withTime.date();
        const QTime time = withTime.time();
        return DateTime::fromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                   time.second());
    }
    const QDate date = m_locale.toDate(trimmed, m_dateFormat);
    // Text that matches neither pattern is not a date.
    if (!date.isValid())
        return std::nullopt;
    return DateTime::fromParts(date.year(), date.month(), date.day());
}

} // namespace zaltor
