#pragma once

#include <QDialog>
#include <QPointer>
#include <QSet>

#include <memory>

class QPushButton;
class QStackedLayout;
class QStandardItemModel;
class QStatusBar;
class QTimer;
class QTreeView;

namespace zaltor {

class ImageButton;
class OptionsAppearancePane;
class OptionsCurrentProjectPane;
class OptionsFileCommandsPane;
class OptionsGeneralPane;
class OptionsIgnoreListsPane;
class OptionsLoggingPane;
class OptionsPaneTree;
class OptionsPluginsPane;
class OptionsProjectManagementPane;
class OptionsSizeFormatPane;
class OptionsTemporaryFilesPane;
class OptionsTimeShiftingPane;
class SmartFrame;
class cSettings;

// The options dialog, modal: a tree of panes on the left, one pane on the right, the application
// settings, the current project's options, the log bar, the user's file commands and the
// plug-ins. Apply checks every value first and writes nothing when one is wrong; then it writes the
// settings file. What takes effect at once (the pane shown, the project file type, a cleared log
// file, a plug-in's own options) stays after Cancel.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget *owner = nullptr);
    ~frmOptions() override;

    // The pane shown, 1 to 11; 0 until one was selected.
    qint32 CurrentPane = 0;
    // True while the controls are filled.
    bool Loading = false;
    // Set by a check of Apply that failed; OK closes the dialog only when it is clear.
    bool ApplyFailed = false;

    // Enables the controls that depend on others.
    void CheckControls();
    // Shows the pane and selects its node; a pane without a node only becomes the current one.
    void SelectPane(int index);
    // The pane with that number, 1 to 11 (sfrOptions_1 … sfrOptions_11).
    SmartFrame *Pane(int index) const;
    QTreeView *trvMain() const { return m_trvMain; }
    QStatusBar *staMain() const { return m_staMain; }
    // What the status bar shows while the pointer is over the widget: the tooltip of the dialog's
    // control that holds it; nothing over labels, pictures and the panes themselves.
    QString ToolTipLine(QWidget *underPointer) const;
    // One tick of the tooltip line's timer.
    void UpdateToolTipLine();

private:
    void buildControls();
    void ReadOptions();
    void WriteOptions();
    // The main window's views and bars after the settings they show were written.
    void applyAppearance(const cSettings &settings);
    void applyLogging();
    bool openLogFile(const QString &path);
    void AddPaneNode(int index);
    void nodeClicked(const QModelIndex &node);
    void ok();
    void help();

    // A file command the editor refused: its pane shown, with the editor's message.
    void refusedCommand(const QString &message);
    void registerClicked(bool registered);

    QTreeView *m_trvMain;
    QStandardItemModel *m_paneModel;
    std::unique_ptr<OptionsPaneTree> m_paneTree;
    QList<SmartFrame *> m_panes;
    QStackedLayout *m_paneArea = nullptr;
    QStatusBar *m_staMain;
    QTimer *m_tmrToolTip;
    QPointer<QWidget> m_lastToolTipWindow;
    // Every control of the dialog by which the tooltip line finds the one under the pointer.
    QSet<const QWidget *> m_controls;
    // The panes, each reading and writing its own values.
    OptionsGeneralPane *m_general;
    OptionsAppearancePane *m_appearance;
    OptionsIgnoreListsPane *m_ignoreLists;
    OptionsPluginsPane *m_plugins;
    OptionsLoggingPane *m_logging;
    OptionsFileCommandsPane *m_fileCommands;
    OptionsTimeShiftingPane *m_timeShifting;
    OptionsSizeFormatPane *m_sizeFormat;
    OptionsTemporaryFilesPane *m_temporaryFiles;
    OptionsProjectManagementPane *m_projectManagement;
    OptionsCurrentProjectPane *m_currentProject;
    QPushButton *m_cmdOK, *m_cmdCancel, *m_cmdApply;
    ImageButton *m_cmdHelp;
};

} // namespace zaltor
