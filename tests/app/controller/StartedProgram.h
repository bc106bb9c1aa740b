#pragma once

#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"
#include "tests/support/TreeFixture.h"

namespace zaltor::test {

// The program as its start leaves it: the controller, the engine and the main window held only by
// the program's own references, so that its unload ends them. The log pane is silent, and the
// settings go to a file in a folder of the test's.
struct StartedProgram
{
    StartedProgram()
        : base(new cBase)
    {
        modMain::gInterface = base->Interface;
        window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        window->BuildMainMenu();
        modMain::gMainForm = window;
        window->smlMain()->setLogType(-1);
        modMain::gSettings->INI->File = settingsFile;
    }

    cBase *base;
    frmMain *window;
    TreeFixture folder;
    const QString settingsFile = folder.absolute(QStringLiteral("Zaltor.ini"));
};

} // namespace zaltor::test
