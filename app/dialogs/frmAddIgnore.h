#pragma once

#include "engine/model/cFolder.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zaltor {

// The add-to-ignore dialog, modal. Opened for a selection (Init) or with a typed entry, OK adds
// the entries to the project's ignore lists through the engine; in ListMode it only hands the
// typed entry and its kind back to the ignore list editor.
class frmAddIgnore : public QDialog
{
    Q_OBJECT

public:
    explicit frmAddIgnore(QWidget *owner = nullptr);

    // True until OK passes its checks.
    bool Canceled = true;
    QString Element;
    qint32 IgnoreType = 0; // QIgnoreType
    bool ListMode = false;
    // The selection; without folders the entry is typed.
    std::optional<cFolder::FolderList> Folders;
    std::optional<cFolder::FileList> Files;

    void Init(const cFolder::FolderList *folders, const cFolder::FileList *files);

    void reject() override;

private:
    qint32 kind() const;
    void updateControls();
    void confirm();

    QRadioButton *m_optRelativePath;
    QRadioButton *m_optName;
    QRadioButton *m_optPattern;
    QRadioButton *m_optAbsolutePath;
    QLineEdit *m_txtElement;
    QCheckBox *m_chkFromSource;
    QCheckBox *m_chkFromTarget;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
