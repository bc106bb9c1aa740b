/*
 * Turns a log message into a single time-stamped line, picks the row picture for a message type
 * and works out each tick of the expand and collapse animation. The functions are static and keep
 * no state, so the pane can call them in any order.
 */
#include "app/controls/SmartLogPlan.h"

#include "app/controls/DateText.h"

namespace zaltor {

QString SmartLogPlan::oneLine(const QString &message)
{
    QString text = message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    // A tab is itself a control character, so replacing it first gives two blanks instead of the
    // one blank the loop below would give.
    text.replace(u'\t', QStringLiteral("  "));
    for (QChar &c : text) {
        const QChar::Category category = c.category();
        // Control characters and the Unicode line and paragraph separators are blanked as well, so
        // "a\nb" becomes "a b".
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text;
}

QString SmartLogPlan::logLine(const QString &message, const QDateTime &now, const QLocale &locale)
{
    return locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(now.time(), DateText::longTimeFormat(locale)) + QStringLiteral(" \u00bb ") +
           oneLine(message);
}

QString SmartLogPlan::iconKey(qint32 logType)
{
    if (logType == 1)
        return QStringLiteral("info");
    if (logType == 4 || logType == 8)
        return QStringLiteral("critical");
    return QStringLiteral("alert");
}

SmartLogPlan::Step SmartLogPlan::step(int top, int height, int direction, bool animated, int maxHeight,
                                      int collapsedHeight)
{
    if (direction == 1) {
        // Without animation the top rises by the whole missing height, so the bottom edge stays
        // where it was.
        if (!animated)
            return {top - (maxHeight - height), maxHeight, true};
        const int newTop = top - AnimationStep, newHeight = height + AnimationStep;
        // Overshoot is taken back from the top. For example, top 200 and height 90 with maxHeight
        // 100 step to 185 and 105, then end at top 190 and height 100, with the bottom still at
        // 290.
        if (newHeight >= maxHeight)
            return {newTop + (newHeight - maxHeight), maxHeight, true};
        return {newTop, newHeight, false};
    }
    if (!animated)
        return {top + height - collapsedHeight, collapsedHeight, true};
    const int newTop = top + AnimationStep, newHeight = height - AnimationStep;
    // For example, top 190 and height 30 with collapsedHeight 26 step to 205 and 15, then end at
    // top 194 and height 26, with the bottom still at 220.
    if (newHeight <= collapsedHeight)
        return {newTop - (collapsedHeight - newHeight), collapsedHeight, true};
    return {newTop, newHeight, false};
}

} // namespace zaltor
