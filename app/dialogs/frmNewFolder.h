#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zaltor {

class SmartFrame;
class cFile;
class cFolder;

// The new folder and rename dialog, modal: makes a subfolder of ParentFolder, or renames
// ItemFolder or ItemFile, on the ticked sides through the engine's folder.
class frmNewFolder : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewFolder(QWidget *owner = nullptr);

    std::shared_ptr<cFolder> ParentFolder;
    std::shared_ptr<cFolder> ItemFolder;
    std::shared_ptr<cFile> ItemFile;

    // New folder mode.
    void Initialize(const std::shared_ptr<cFolder> &parentFolder);
    // Rename mode: the folder when there is one, else the file.
    void InitRenameItem(const std::shared_ptr<cFolder> &folder, const std::shared_ptr<cFile> &file);

    void reject() override;

signals:
    // An element was renamed; its engine path under the new name.
    void Renamed(const QString &path);

private:
    void updateOK();
    void confirm();
    void release();

    SmartFrame *m_fraParent;
    QLineEdit *m_txtParentFolder;
    SmartFrame *m_fraSettings;
    QLineEdit *m_txtFolderName;
    QCheckBox *m_chkOnSource;
    QCheckBox *m_chkOnTarget;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdCancel;
};

} // namespace zaltor
