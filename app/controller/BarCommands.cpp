/*
 * Connects the main window's three button bars, two location bars, log pane, status-bar panels and
 * the application's focus changes to handlers that act on the cBase and engine held by modMain.
 * Each handler that needs them returns early while modMain::gBase or the engine is absent, so
 * clicks during start-up or shutdown do nothing. A PluginBar announces a location change through
 * pointers, and LocationChange writes the cancel flag before any return, so the bar always learns
 * whether to keep the location. Status-bar clicks come through an event filter on the four panel
 * labels, not through a signal.
 */
#include "app/controller/BarCommands.h"

#include "app/controller/MainCommands.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartBar.h"
#include "app/controls/SmartLog.h"
#include "app/dialogs/ProcessForm.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "app/views/cqListView.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>

namespace zaltor {

BarCommands::BarCommands(frmMain &window, MainCommands &commands)
    : QObject(&window)
    , m_window(window)
    , m_commands(commands)
{
    connect(&window, &frmMain::MainButtonClick, this, &BarCommands::tlbMain_ButtonClick);
    connect(&window, &frmMain::RootButtonClick, this, &BarCommands::tlbRoot_ButtonClick);
    connect(&window, &frmMain::NavigationButtonClick, this, &BarCommands::tlbNavigation_ButtonClick);
    // The lambda turns the bar's pointer arguments into what LocationChange expects and fixes the
    // side: 1 for the source bar here, 2 for the target bar below.
    connect(window.pbrSource(), &PluginBar::OnBeforeChange, this,
            [this](QString *location, bool *cancel) { LocationChange(1, *location, cancel); });
    connect(window.pbrTarget(), &PluginBar::OnBeforeChange, this,
            [this](QString *location, bool *cancel) { LocationChange(2, *location, cancel); });
    // The pane's own size changes lay the window out already.
    connect(window.smlMain(), &SmartLog::OnLock, &window, &frmMain::Form_Resize);
    connect(window.smlMain(), &SmartLog::OnExpand, &window, &frmMain::Form_Resize);
    connect(qApp, &QApplication::focusChanged, this, &BarCommands::focusChanged);
    // Only panels 1 to 4 are filtered; eventFilter checks the same range, so a click on any other
    // panel is never reported.
    for (int panel = 1; panel <= 4; ++panel)
        window.Panel(panel)->installEventFilter(this);
}

void BarCommands::tlbMain_ButtonClick(const QString &key)
{
    // The buttons that stand for menu commands.
    static const QHash<QString, QString> menuKeys{
        {QStringLiteral("projectnew"), QStringLiteral("projectnew")},
        {QStringLiteral("open"), QStringLiteral("projectopen")},
        {QStringLiteral("save"), QStringLiteral("projectsave")},
        {QStringLiteral("saveas"), QStringLiteral("projectsaveas")},
        {QStringLiteral("compare"), QStringLiteral("toolscompare")},
        {QStringLiteral("sync"), QStringLiteral("toolssync")},
        {QStringLiteral("ignore"), QStringLiteral("toolsignore")},
        {QStringLiteral("settings"), QStringLiteral("toolsoptions")},
        {QStringLiteral("help"), QStringLiteral("helpcontent")},
        {QStringLiteral("info"), QStringLiteral("helpabout")},
    };
    if (!modMain::gBase)
        return;
    try {
        // An empty lookup means the key is no menu button; a key that is neither a menu button nor
        // an existing button of the main bar does nothing.
        if (const QString command = menuKeys.value(key); !command.isEmpty())
            m_commands.Run(command, nullptr);
        else if (const ImageButton *button = m_window.tlbMain()->Button(key))
            m_commands.SetFilter(button->TagA.toString());
    } catch (const std::exception &) {
        // As a menu command: a failing one ends quietly.
    }
}

void BarCommands::tlbRoot_ButtonClick(const QString &key)
{
    if (!modMain::gBase)
        return;
    // Adding a root needs no current root, so it is handled before currentRoot is asked for.
    if (key == QLatin1String("rootnew")) {
        modMain::gBase->ShowNewConnection();
        return;
    }
    cRoot *root = currentRoot();
    if (!root)
        return;
    if (key == QLatin1String("rootdelete"))
        m_commands.AskRemoveRoot(*root);
    else if (key == QLatin1String("rootconnect"))
        root->Connected() ? root->Disconnect() : root->Connect();
}

void BarCommands::tlbNavigation_ButtonClick(const QString &key)
{
    if (!modMain::gBase)
        return;
    if (key == QLatin1String("back"))
        modMain::gBase->NavigateBack();
    else if (key == QLatin1String("forward"))
        modMain::gBase->NavigateForward();
    else if (key == QLatin1String("up"))
        modMain::gBase->NavigateUp();
}

void BarCommands::LocationChange(qint32 side, const QString &location, bool *cancel)
{
    *cancel = true;
    PluginBar &bar = side == 1 ? *m_window.pbrSource() : *m_window.pbrTarget();
    cInterface *engine = modMain::gInterface.get();
    if (!engine || !bar.Plugin)
        return;
    // A bar without a root holds a plug-in's template; it names no side of a root.
    const cRootPtr root = engine->RootOfPlugin(*bar.Plugin);
    if (!root || root->Plugin(side) != bar.Plugin)
        return;
    try {
        *cancel = !root->Update(location, side);
    } catch (const Error &error) {
        // No plug-in serves the location.
        engine->LogMessage(error.description(), LogErrors);
    }
    if (*cancel)
        return;
    const iPCPtr plugin = root->Plugin(side);
    // The bar is reloaded from the root's plug-in after Update, so it shows what the root now
    // holds.
    bar.LoadPlugin(plugin);
    // The source as typed, the target with its placeholders filled in.
    if (side == 1)
        modMain::gSettings->HistoryLastSourcePath = plugin->InitialLocation();
    else
        modMain::gSettings->HistoryLastTargetPath = plugin->Location();
}

void BarCommands::staMain_PanelClick(int panel)
{
    const cBase *base = modMain::gBase;
    const QLabel *clicked = m_window.Panel(panel);
    if (!base || !clicked || clicked->text().isEmpty())
        return;
    // Maps the window's StatusTag, the name of the process form the status bar mirrors, to that
    // form; an unknown tag gives null, which ActivateProcessWindow ignores.
    const QHash<QString, QWidget *> forms{
        {QStringLiteral("frmBinaryCompare"), base->BinaryCompareForm},
        {QStringLiteral("frmCompare"), base->CompareForm},
        {QStringLiteral("frmSimpleCopy"), base->SimpleCopyForm},
        {QStringLiteral("frmSyncProcess"), base->SyncProcessForm},
    };
    ActivateProcessWindow(forms.value(m_window.StatusTag));
}

void BarCommands::ActivateProcessWindow(QWidget *form)
{
    if (!form)
        return;
    // Only the minimized bit is cleared, so a window that was maximized before comes back
    // maximized.
    if (form->isMinimized())
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
    if (!form->isVisible())
        form->show();
    // Checked again after show; only a visible window is raised and activated.
    if (form->isVisible()) {
        form->raise();
        form->activateWindow();
    }
}

bool BarCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (int panel = 1; panel <= 4; ++panel)
            if (watched == m_window.Panel(panel))
                staMain_PanelClick(panel);
    // The event is always passed on, so the labels keep handling their own mouse events.
    return QObject::eventFilter(watched, event);
}

cRoot *BarCommands::currentRoot() const
{
    const cBase *base = modMain::gBase;
    return base && base->ListView && base->ListView->Folder ? base->ListView->Folder->Root : nullptr;
}

void BarCommands::focusChanged(QWidget *old, QWidget *now)
{
    SmartLog *log = m_window.smlMain();
    const auto inLog = [log](const QWidget *widget) {
        // A widget inside the log pane counts as the pane, so focus moving between the pane's own
        // children does not collapse it.
        return widget && (widget == log || log->isAncestorOf(widget));
    };
    // Collapses only when focus leaves the pane for a widget outside it, or for none when now is
    // null.
    if (inLog(old) && !inLog(now) && !log->Locked())
        log->Collapse();
}

} // namespace zaltor
