#pragma once

#include "engine/operations/cProject.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/JobProject.h"

namespace zaltor::test {

// The program with the job project loaded through the engine: its root shown and connected.
struct LoadedProject
{
    LoadedProject()
    {
        loaded = project.write(*f.engine) && modMain::gProject->LoadSettings(f.engine.get(), project.file);
    }

    cJobPtr job(const QString &key) const { return modMain::gProject->Jobs.value(key); }

    ControllerFixture f;
    JobProject project;
    bool loaded = false;
};

} // namespace zaltor::test
