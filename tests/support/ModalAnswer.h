#pragma once

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <functional>

namespace zaltor::test {

// Answers the next modal dialog of that type as soon as it shows, from the event loop its exec()
// runs. Deleting the timer it gives takes the answer back.
template <typename Dialog> QTimer *answerModal(std::function<void(Dialog *)> answer)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
    return timer;
}

// Answers the next colour dialog: notes the colour it shows first, then picks the colour, or
// cancels for an invalid one.
inline void answerColorDialog(const QColor &picked, QColor *shown)
{
    answerModal<QColorDialog>([picked, shown](QColorDialog *dialog) {
        *shown = dialog->currentColor();
        if (!picked.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(picked);
        dialog->accept();
    });
}

} // namespace zaltor::test
