#include "app/controls/TimeEdit.h"

#include "contract/Numbers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace zaltor {

namespace {

double fieldValue(const QLineEdit *field)
{
    const QString text = field->text();
    return isNumeric(text) ? text.trimmed().toDouble() : 0.0;
}

// A field as wide as its widest text, a sign and two digits, in its own font and frame.
int fieldWidth(const QLineEdit &field)
{
    const QFontMetrics metrics = field.fontMetrics();
    int digits = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digits = std::max(digits, metrics.horizontalAdvance(QLatin1Char(digit)));
    // The field's own inner margins (2 pixels a side) and its cursor.
    const QSize contents(metrics.horizontalAdvance(u'-') + 2 * digits + 2 * 2 + 1, metrics.height());
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &field).width();
}

} // namespace

TimeEdit::TimeEdit(QWidget *parent)
    : QWidget(parent)
{
    // Made in the order Tab passes them: hours, minutes, seconds, days; shown days first.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    m_hour = addField(QStringLiteral("H"));
    m_minute = addField(QStringLiteral("M"));
    m_second = addField(QStringLiteral("S"));
    m_days = addField(QStringLiteral("D"));
    for (QLineEdit *field : {m_days, m_hour, m_minute, m_second}) {
        if (row->count() > 0)
            row->addSpacing(fontMetrics().averageCharWidth());
        row->addWidget(field);
        row->addWidget(m_units.value(field));
    }
    row->addStretch();
    setFocusProxy(m_hour);
}

QLineEdit *TimeEdit::addField(const QString &unit)
{
    auto *field = new QLineEdit(QStringLiteral("00"), this);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(fieldWidth(*field));
    connect(field, &QLineEdit::textChanged, this, [field] { limitField(field); });
    m_units.insert(field, new QLabel(unit, this));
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

void TimeEdit::changeEvent(QEvent *event)
{
    // Another font: the fields take the width of their texts in it.
    if (event->type() == QEvent::FontChange)
        for (QLineEdit *field : {m_days, m_hour, m_minute, m_second})
            field->setFixedWidth(fieldWidth(*field));
    QWidget::changeEvent(event);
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
