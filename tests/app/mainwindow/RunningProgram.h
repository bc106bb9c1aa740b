#pragma once

#include "app/controller/CommandLine.h"
#include "app/controller/MainCommands.h"
#include "app/controller/ProgramStart.h"
#include "app/controls/CommonDialogs.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuItemEx.h"
#include "app/dialogs/ProcessForm.h"
#include "app/settings/frmJobControl.h"
#include "app/views/FileListModel.h"
#include "app/views/cqListView.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/operations/cJobTask.h"
#include "tests/app/controller/StartedProgram.h"
#include "tests/support/ProgramFolder.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace zaltor::test {

// The program as its start makes it, with the plug-ins of the build's program folder: the window
// with its bars, its commands, the common dialogs over it and the state timer running, shown.
struct RunningProgram : StartedProgram
{
    RunningProgram()
    {
        base->UpdateMainTitle();
        base->ProjectClear();
        // A first start: no settings file yet, every setting its default.
        modMain::gSettings->LoadSettings(base->Interface.get(), settingsFile);
        modMain::gSettings->INI->File = settingsFile;
        base->Interface->ExePath = programFolder();
        CommandLine::Outcome commandLine;
        int status = 0;
        started = ProgramStart::InitializeMainWindow(*base, *window, {}, commandLine, status);
        if (!started)
            return;
        window->BuildBars();
        window->CompleteLoad();
        MainCommands::attach(*window);
        modMain::gCommonDialogs->mobjCommonDialog = window;
        window->show();
    }
    ~RunningProgram()
    {
        if (modMain::gBase)
            ProgramStart::Unload();
    }

    // A menu entry clicked: its choice arrives, queued, once the event loop runs.
    void click(const QString &key) const { window->Menu()->Item(key)->Action()->trigger(); }
    // A menu item chosen, as the user's click arrives.
    void choose(const QString &key) const { emit window->Menu()->OnItemClick(window->Menu()->Item(key)); }
    // The entry of a menu of the menu bar clicked as a user clicks it: the menu opened (reach),
    // and the entry clicked in it, which closes it. The choice arrives, queued, once the event
    // loop runs. False when the menu did not open or lacks the entry.
    bool click(const QString &menu, const QString &key) const
    {
        const MenuItemEx *item = reach(menu, key);
        auto *opened = item ? qobject_cast<QMenu *>(item->hMenu.data()) : nullptr;
        if (!opened)
            return false;
        QTest::mouseClick(opened, Qt::LeftButton, Qt::NoModifier, opened->actionGeometry(item->Action()).center());
        return !opened->isVisible();
    }
    // The same, the choice arriving as the click closed the menu.
    bool choose(const QString &menu, const QString &key) const
    {
        MenuItemEx *item = reach(menu, key);
        if (!item)
            return false;
        item->hMenu->close();
        emit window->Menu()->OnItemClick(item);
        return true;
    }
    // The item with the key as the menu bar's menu shows it, opened with the mouse once the state
    // timer enabled its entry (a menu whose items are made as it opens has them then); none when
    // the menu did not open or shows no such entry.
    MenuItemEx *reach(const QString &menu, const QString &key) const
    {
        const MenuItemEx *top = window->Menu()->Item(menu);
        QAction *entry = top ? top->Action() : nullptr;
        if (!entry || !QTest::qWaitFor([entry] { return entry->isEnabled(); }, 5000))
            return nullptr;
        QMenuBar *bar = window->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(entry).center());
        QMenu *opened = entry->menu();
        MenuItemEx *item = window->Menu()->Item(key);
        return opened && opened->isVisible() && item && opened->actions().contains(item->Action()) ? item
                                                                                                  : nullptr;
    }
    // Project > Job control: the job editor over the current project's jobs.
    frmJobControl *openJobEditor() const
    {
        choose(QStringLiteral("projectjobcontrol"));
        return qobject_cast<frmJobControl *>(base->JobControlForm.data());
    }
    // What a window's status bar says now.
    static QString statusOf(const QWidget &window)
    {
        const auto *bar = window.findChild<QStatusBar *>(QStringLiteral("staMain"));
        return bar ? bar->currentMessage() : QString();
    }
    cInterface &engine() const { return *base->Interface; }
    cqListView &list() const { return *base->ListView; }
    // The names of the list's rows, in row order.
    QStringList rows() const
    {
        list().model()->flush();
        QStringList names;
        for (int row = 0; row < list().model()->rowCount(); ++row)
            names.append(list().model()->rowAt(row)->name());
        return names;
    }
    cFilePtr file(const QString &below) const
    {
        return engine().GetFile(displayRoot()->RootFolder->Path() + u'\\' + below);
    }
    cRootPtr displayRoot() const
    {
        for (const cRootPtr &root : engine().Roots)
            if (root->RootType() == RootDisplay)
                return root;
        return nullptr;
    }
    // Compare from the tools menu: the compare window opens, runs with the options it shows and,
    // once the state timer has seen it finished (the user reads the result), is closed by its
    // button, which gives the process lock back: the next command is taken.
    bool compare() const
    {
        choose(QStringLiteral("toolscompare"));
        ProcessForm *form = base->CompareForm;
        if (!form || !form->isVisible())
            return false;
        form->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        if (form->running() || form->Task->State != TaskCompleted)
            return false;
        window->tmrMain_Timer();
        form->cmdCancel()->click();
        return !base->Interface->ProcessLocked();
    }

    bool started = false;
};

} // namespace zaltor::test
