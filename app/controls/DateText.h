#pragma once

#include "contract/DateTime.h"

#include <QLocale>
#include <QString>

namespace zaltor {

// Dates and times as the system shows them: the locale's short date, then its long time without
// the time zone. The formats are read once.
class DateText
{
public:
    explicit DateText(const QLocale &locale = QLocale::system());

    // The date and time; the date alone at midnight.
    QString text(DateTime value) const;

    // The locale's long time format without its time zone ("t" outside quotes, with the blanks
    // before it): seconds, as the system's general format has them, and no zone name.
    static QString longTimeFormat(const QLocale &locale);

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
};

} // namespace zaltor
