#pragma once

#include "app/program/frmMessageBox.h"
#include "engine/storage/Mnemonics.h"
#include "tests/support/ModalAnswer.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zaltor::test {

// Presses the button of that index in the next message box (-1 closes it), ticking its check box
// first when asked; notes the button captions, the title, the message and the check box's words
// it showed (its key letter aside).
struct BoxAnswer
{
    QStringList captions;
    QString title;
    QString message;
    QString optionText;
    bool shown = false;

    // An answer no box took goes with it: a later box is not answered into a gone one.
    ~BoxAnswer() { delete m_pending; }

    void answer(int index, bool tick = false)
    {
        m_pending = answerModal<frmMessageBox>([this, index, tick](frmMessageBox *box) {
            shown = true;
            captions = box->Captions();
            title = box->windowTitle();
            message = box->Message();
            optionText = Mnemonics::plain(box->findChild<QCheckBox *>(QStringLiteral("chkPersistentOption"))->text());
            if (tick)
                box->findChild<QCheckBox *>(QStringLiteral("chkPersistentOption"))->setChecked(true);
            if (index < 0)
                box->close();
            else
                box->buttons().at(index)->click();
        });
    }

private:
    QPointer<QTimer> m_pending;
};

// Closes any modal window that shows while it lives, and notes that one did.
class NoBoxAllowed
{
public:
    NoBoxAllowed()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        m_timer.start(5);
    }
    bool shown = false;

private:
    QTimer m_timer;
};

} // namespace zaltor::test
