#pragma once

#include "app/controls/frmMessageBox.h"
#include "tests/app/controls/ModalAnswer.h"

#include <QLabel>
#include <QPushButton>

namespace zaltor::test {

// A control of a form by its design name.
template <typename T> T *child(const QWidget &form, const char *name)
{
    return form.findChild<T *>(QLatin1String(name));
}

// Answers the next message box with its first button and notes its text.
inline void answerFirst(QString *message)
{
    answerModal<frmMessageBox>([message](frmMessageBox *box) {
        *message = box->findChild<QLabel *>(QStringLiteral("lblMSG"))->text();
        box->buttons().at(0)->click();
    });
}

} // namespace zaltor::test
