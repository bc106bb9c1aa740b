#pragma once

#include "app/controller/HostCallbacks.h"
#include "app/controller/ProgramStart.h"
#include "app/controller/cBase.h"
#include "app/controls/LogModel.h"
#include "app/controls/SmartLog.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modMain.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cSettings.h"
#include "tests/support/ProgramFolder.h"

#include <memory>

namespace zaltor::test {

// The program as its start puts it together: the controller with the real engine and the
// plug-ins of the build's program folder, gInterface, and the main window (not shown). It goes in
// the order of the main window's unload: the controller first, then the engine is disposed.
struct ControllerFixture
{
    ControllerFixture()
        : base(std::make_unique<cBase>())
        , engine(base->Interface)
    {
        modMain::gInterface = engine;
        window = new frmMain;
        ProgramStart::ConnectMainWindow(*window);
        window->BuildMainMenu();
        modMain::gMainForm = window;
        loaded = engine->LoadPlugins(programPluginFolder()) &&
                 engine->TemplatePlugins.contains(QStringLiteral("File System"));
        window->smlMain()->setLogType(-1);
    }

    ~ControllerFixture()
    {
        window->smlMain()->CloseFile();
        base.reset();
        engine->Dispose();
        modMain::gInterface.reset();
        delete window;
    }

    HostCallbacks &host() const { return base->Host(); }
    // What the log pane shows, one text a row.
    QStringList rows() const;

    std::unique_ptr<cBase> base;
    std::shared_ptr<cInterface> engine;
    frmMain *window;
    // Whether the file-system plug-in of the program folder was loaded.
    bool loaded = false;
};

inline QStringList ControllerFixture::rows() const
{
    QStringList texts;
    const LogModel *model = window->smlMain()->rows();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.append(model->row(row).text);
    return texts;
}

} // namespace zaltor::test
