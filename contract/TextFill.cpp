/*
 * Fills message texts and makes texts printable: fillText turns every value into text first,
 * failing on nulls and on types without a text form, then fillPlaceholders copies the text once,
 * replacing %b, %t and %1..%n as it goes.
 */
#include "contract/TextFill.h"

#include "contract/Error.h"

#include <QStringList>

namespace zaltor {

namespace {

QString valueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        throw Error(94, QStringLiteral("Invalid use of Null"));
    // Booleans get fixed words rather than the general conversion.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (!value.canConvert<QString>())
        throw Error(13, QStringLiteral("Type mismatch"));
    return value.toString();
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QString fillPlaceholders(const QString &text, const QStringList &values)
{
    qsizetype i = text.indexOf(u'%');
    if (i < 0)
        return text;
    const qsizetype n = text.size();
    QString out;
    out.reserve(n + 16);
    out.append(QStringView(text).left(i));
    while (i < n) {
        const QChar c = text[i];
        // A "%" at the very end has nothing after it and is copied as it is.
        if (c != u'%' || i + 1 == n) {
            out.append(c);
            ++i;
            continue;
        }
        const QChar next = text[i + 1];
        if (next == u'b') {
            out.append(u"\r\n");
            i += 2;
            continue;
        }
        if (next == u't') {
            out.append(u'\t');
            i += 2;
            continue;
        }
        qsizetype number = 0, found = 0, end = 0;
        // %0 never names a value, so "%0" and what follows it stay as written.
        if (next != u'0') {
            // The longest run of digits that still names a value wins: with 12 values "%123" reads
            // %12 and leaves "3"; with 3 values "%12" reads %1, then "2".
            for (qsizetype j = i + 1; j < n && isDigit(text[j]) && number <= values.size(); ++j) {
                number = number * 10 + (text[j].unicode() - u'0');
                if (number <= values.size()) {
                    found = number;
                    end = j + 1;
                }
            }
        }
        if (found > 0) {
            out.append(values[found - 1]);
            i = end;
        } else {
            // No value named, as with "%x" or "%5" beyond the count: only the "%" is copied, and
            // the rest follows as ordinary text.
            out.append(c);
            ++i;
        }
    }
    return out;
}

} // namespace

QString fillText(const QString &text, const QVariantList &values)
{
    if (values.isEmpty())
        return fillPlaceholders(text, {});
    // Every value is converted, used or not, so a null value always fails the call.
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values)
        texts.append(valueText(value));
    return fillPlaceholders(text, texts);
}

QString printable(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        // A tab becomes "\x09", a DEL "\x7f".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace zaltor
