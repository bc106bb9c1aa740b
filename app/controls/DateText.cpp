#include "app/controls/DateText.h"

#include <QDate>
#include <QTime>

namespace zaltor {

DateText::DateText(const QLocale &locale)
    : m_locale(locale)
    , m_dateFormat(locale.dateFormat(QLocale::ShortFormat))
    , m_timeFormat(longTimeFormat(locale))
{}

QString DateText::text(DateTime value) const
{
    // Wall-clock fields as they are: the value carries no offset to convert.
    const QString date = m_locale.toString(QDate(value.year(), value.month(), value.day()), m_dateFormat);
    const QTime time(value.hour(), value.minute(), value.second());
    if (time == QTime(0, 0))
        return date;
    return date + u' ' + m_locale.toString(time, m_timeFormat);
}

QString DateText::longTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            while (result.endsWith(u' '))
                result.chop(1);
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

} // namespace zaltor
