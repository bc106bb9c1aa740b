#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zaltor {

class PluginBar;
class cFolder;

// The attach mapped folder dialog, modal: grafts a folder of another location into one side of
// ParentFolder's root, as a child of ParentFolder under a name of its own.
class frmAttachFolder : public QDialog
{
    Q_OBJECT

public:
    explicit frmAttachFolder(QWidget *owner = nullptr);
    ~frmAttachFolder() override;

    std::shared_ptr<cFolder> ParentFolder;

    void Init(const std::shared_ptr<cFolder> &folder);

    PluginBar *pbrVirtualFolder() const { return m_pbrVirtualFolder; }

    void reject() override;

signals:
    // The "Location placeholders" link was clicked.
    void PlaceholdersRequested();

private:
    // A new unconnected connection for the location, and the default name that goes with it.
    void locationChanged(const QString &location);
    void customNameClicked();
    void attach();

    QLineEdit *m_txtParentFolderPath;
    QRadioButton *m_optAttachToSource;
    QRadioButton *m_optAttachToTarget;
    PluginBar *m_pbrVirtualFolder;
    QCheckBox *m_chkCustomName;
    QLineEdit *m_txtFolderName;
    QPushButton *m_cmdAttach;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
