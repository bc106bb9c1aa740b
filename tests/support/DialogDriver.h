#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zaltor::test {

// Works the application's modal dialogs while a call runs one: act gets each dialog that opens,
// with its number from 1, and must close it.
class DialogDriver
{
public:
    explicit DialogDriver(std::function<void(QWidget *dialog, int number)> act)
        : m_act(std::move(act))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == m_last.data())
                return;
            m_last = dialog;
            m_act(dialog, ++m_count);
        });
        m_timer.start();
    }

    int count() const { return m_count; }

private:
    std::function<void(QWidget *, int)> m_act;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_count = 0;
};

} // namespace zaltor::test
