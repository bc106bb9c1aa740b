#pragma once

#include <QDialog>
#include <QHash>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QPlainTextEdit;
class QStandardItem;
class QStandardItemModel;
class QStatusBar;
class QTreeView;

namespace zaltor {

class cLocalization;

// The translation editor, modal: the keys of the key-list file with their translations in the
// language being edited, which is a translation table of its own. Typed translations go into
// that table at once; saving writes its language file into the user's languages folder, which the
// list shows beside the program's (a language saved there stands for the program's of its name).
class frmTranslation : public QDialog
{
    Q_OBJECT

public:
    explicit frmTranslation(QWidget *owner = nullptr);
    ~frmTranslation() override;

    QString KeyFile;
    QString Extension;
    // The program's languages folder (the key-list file's) and the user's own.
    QString LanguageFolder;
    QString UserLanguageFolder;
    // Key to info field, as the key-list file has them.
    QHash<QString, QString> KeyInfo;
    std::shared_ptr<cLocalization> Localizer;
    bool SaveFailed = false;
    // The path "Save language file as..." writes to; empty when the user cancelled. Asks with the
    // save dialog unless replaced.
    std::function<QString(const QString &folder, const QString &extension)> ChooseSaveFile;

    void Initialize(const QString &keyFile, const QString &extension);
    void SetLanguageSettings();

    // The menu commands.
    void NewLanguage();
    bool SaveLanguage();
    bool SaveLanguageAs();
    void ShowUnused();
    void ClearUnused();

    // The unsaved-changes question: whether the caller may go on.
    bool CheckSaveChanges();
    // After the answer to the question: go on unless it was Cancel (or none), a save that
    // failed, or a save whose file dialog was cancelled.
    static bool goesOn(qint32 answer, bool saveCancelled, bool saveFailed);

    void done(int result) override;

signals:
    void OnError(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadKeyFile();
    // Lists the language files anew; the table keeps what it holds.
    void fillLanguageList();
    void showTableLanguage();
    void languageChosen(int index);
    void showRow(int row);
    void targetEdited();
    void charSetChosen(int index);
    void removeUnusedRows();
    void removeContextItem();
    int selectedRow() const;
    void selectRow(int row);
    QStandardItem *appendRow(const QString &key, bool unused);
    void showCount();
    void error(const QString &message);

    QStandardItemModel *m_keys;
    QStandardItemModel *m_info;
    QTreeView *m_lvwMain;
    QTreeView *m_lvwInfo;
    QPlainTextEdit *m_txtSource;
    QPlainTextEdit *m_txtTarget;
    QComboBox *m_cboLanguages;
    QGroupBox *m_fraSettings;
    QComboBox *m_cboCharSet;
    QCheckBox *m_chkRightToLeft;
    QCheckBox *m_chkSetLVCharSet;
    QStatusBar *m_staMain;
    QAction *m_mnuShowUnused;
    QMenu *m_mnuContext;
    int m_contextRow = -1;
    bool m_unusedShown = false;
    // Set while the editor fills its own controls.
    bool m_filling = false;
    // The file the table was loaded from or last saved to, which "Save" writes; empty for a new one.
    QString m_tableFile;
    // The table came from the program's languages folder: saving it makes the user's own copy.
    bool m_programFile = false;
};

} // namespace zaltor
