#pragma once

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace zaltor {

// Edits a duration as days, hours, minutes and seconds in four short fields, each followed by its
// unit letter, and gives it as a number of seconds. It keeps no value of its own: the duration is
// read from and written into the fields. Enabled is the widget's own.
class TimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TimeEdit(QWidget *parent = nullptr);

    // The sum of the numeric fields (an empty or other field counts 0; no field is held to its
    // range, so 90 minutes read 5400).
    double Seconds() const;
    // Fills the fields. Each quotient is cut toward zero, so a negative duration shows its sign in
    // each field that is not 0 and reads back as it was written.
    void setSeconds(double value);

    QLineEdit *txtDays() const { return m_days; }
    QLineEdit *txtHour() const { return m_hour; }
    QLineEdit *txtMinute() const { return m_minute; }
    QLineEdit *txtSecond() const { return m_second; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // A field for two digits and a sign, sized from its font, with its unit letter after it.
    QLineEdit *addField(const QString &unit);
    // A field holds two digits, and a leading "-" besides.
    static void limitField(QLineEdit *field);

    QLineEdit *m_days, *m_hour, *m_minute, *m_second;
    QHash<QLineEdit *, QLabel *> m_units;
};

} // namespace zaltor
