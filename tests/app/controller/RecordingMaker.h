#pragma once

#include "app/controller/DialogTable.h"

#include <QList>
#include <QString>
#include <QTimer>

namespace zaltor::test {

// Stands in the table for one form while it lives: notes each request and, when asked to, makes
// a dialog that closes as soon as it shows.
class RecordingMaker
{
public:
    explicit RecordingMaker(const QString &formName, bool opens = false)
        : m_formName(formName)
    {
        m_previous =
            DialogTable::replace(formName, [this, opens](QWidget *owner, const DialogRequest &request) {
                requests.append(request);
                owners.append(owner);
                if (!opens)
                    return static_cast<QDialog *>(nullptr);
                auto *dialog = new QDialog(owner);
                QTimer::singleShot(0, dialog, &QDialog::accept);
                return dialog;
            });
    }
    ~RecordingMaker() { DialogTable::replace(m_formName, m_previous); }
    RecordingMaker(const RecordingMaker &) = delete;
    RecordingMaker &operator=(const RecordingMaker &) = delete;

    QList<DialogRequest> requests;
    QList<QWidget *> owners;

private:
    QString m_formName;
    DialogMaker m_previous;
};

} // namespace zaltor::test
