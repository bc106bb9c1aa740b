#include "app/controls/TimeEdit.h"

#include "contract/Numbers.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace zaltor {

namespace {

// Pixels: each field 25 by 19 with its left edge every 40, the unit letter 3 to its right.
constexpr int FieldWidth = 25;
constexpr int FieldHeight = 19;
constexpr int FieldStep = 40;
constexpr int LabelGap = 3;
constexpr int LabelWidth = 9;
constexpr int LabelHeight = 17;
constexpr int LabelTop = 3;

double fieldValue(const QLineEdit *field)
{
    const QString text = field->text();
    return isNumeric(text) ? text.trimmed().toDouble() : 0.0;
}

} // namespace

TimeEdit::TimeEdit(QWidget *parent)
    : QWidget(parent)
{
    // Created in the order they are passed with Tab: hours, minutes, seconds, days.
    m_hour = addField(1 * FieldStep, QStringLiteral("H"));
    m_minute = addField(2 * FieldStep, QStringLiteral("M"));
    m_second = addField(3 * FieldStep, QStringLiteral("S"));
    m_days = addField(0, QStringLiteral("D"));
    setFocusProxy(m_hour);
}

QLineEdit *TimeEdit::addField(int left, const QString &unit)
{
    auto *field = new QLineEdit(QStringLiteral("00"), this);
    field->setGeometry(left, 0, FieldWidth, FieldHeight);
    field->setTextMargins(0, 0, 0, 0);
    connect(field, &QLineEdit::textChanged, this, [field] { limitField(field); });
    auto *label = new QLabel(unit, this);
    label->setGeometry(left + FieldWidth + LabelGap, LabelTop, LabelWidth, LabelHeight);
    return field;
}

void TimeEdit::limitField(QLineEdit *field)
{
    const QString text = field->text();
    const qsizetype limit = text.startsWith(u'-') ? 3 : 2;
    if (text.size() > limit)
        field->setText(text.left(limit));
    field->setCursorPosition(int(field->text().size()));
}

QSize TimeEdit::sizeHint() const
{
    return QSize(3 * FieldStep + FieldWidth + LabelGap + LabelWidth,
                 std::max(FieldHeight, LabelTop + LabelHeight));
}

double TimeEdit::Seconds() const
{
    return fieldValue(m_days) * 86400 + fieldValue(m_hour) * 3600 + fieldValue(m_minute) * 60 +
           fieldValue(m_second);
}

void TimeEdit::setSeconds(double value)
{
    // The day count from the exact value, the rest from the value rounded to whole seconds;
    // remainders keep the sign of the dividend.
    m_days->setText(QString::number(qint64(value / 86400)));
    qint64 rest = qint64(roundHalfEven(value)) % 86400;
    m_hour->setText(QString::number(rest / 3600));
    rest %= 3600;
    m_minute->setText(QString::number(rest / 60));
    m_second->setText(QString::number(rest % 60));
}

} // namespace zaltor
