#pragma once

#include "contract/DateTime.h"

#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabBar;

namespace zaltor {

class cFile;
class cFolder;
class cRoot;
class cSelection;

// The properties of the current selection: where it lies on both sides and, over the whole
// selection with its subfolders, what a sync would do. Compare lists the folders not listed yet
// and counts again. It changes nothing.
class frmElementProperties : public QDialog
{
    Q_OBJECT

public:
    explicit frmElementProperties(QWidget *owner = nullptr);
    ~frmElementProperties() override;

    // The selection shown; released with the window.
    std::shared_ptr<cSelection> Selection;

    // Fills the window from the selection: one folder, one file, or anything else (then the
    // parent folder of the first folder, else of the first file). An empty selection, or one whose
    // first element is a root folder, shows what it can.
    void Init(const std::shared_ptr<cSelection> &selection);

    // The date a root's last sync shows: its date and time after the year 2000, else "--".
    static QString syncDateText(DateTime date);

protected:
    // While Compare lists folders the close box asks the listing to stop; the window closes once
    // it has returned.
    void closeEvent(QCloseEvent *event) override;
    // Escape and Close.
    void reject() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void UpdateStatistics(bool forceLoad);
    void compare();
    void showPage();
    // False when the window may close now.
    bool deferClose();
    static QString sizeText(qint64 size);
    static QString countText(qint32 count, qint64 size);

    QTabBar *m_tabMain;
    QList<QWidget *> m_fraProperties;
    QLineEdit *m_txtRootInfo;
    QLineEdit *m_txtRelativePath;
    QLineEdit *m_txtSourcePath;
    QLineEdit *m_txtTargetPath;
    QLabel *m_lblIgnored;
    QLabel *m_lblSourcePlugin;
    QLabel *m_lblTargetPlugin;
    QLabel *m_lblSourceFilesCount;
    QLabel *m_lblSourceFileSize;
    QLabel *m_lblTargetFilesCount;
    QLabel *m_lblTargetFileSize;
    QLabel *m_lblLastCompleteSync;
    QLabel *m_lblLastPartialSync;
    QLabel *m_lblMatching;
    QLabel *m_lblUndefined;
    QLabel *m_lblSourceSync;
    QLabel *m_lblSourceSyncUntagged;
    QLabel *m_lblSourceOrphans;
    QLabel *m_lblSourceOverwrite;
    QLabel *m_lblTargetSync;
    QLabel *m_lblTargetSyncUntagged;
    QLabel *m_lblTargetOrphans;
    QLabel *m_lblTargetOverwrite;
    QPushButton *m_cmdCompare;
    QPushButton *m_cmdClose;
    QStatusBar *m_staMain;
    bool m_loading = false;
    bool m_closeAfterLoad = false;
};

} // namespace zaltor
