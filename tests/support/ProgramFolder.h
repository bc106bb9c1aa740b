#pragma once

#include <QCoreApplication>
#include <QString>

namespace zaltor::test {

// The program folder the build put together: CTest names it; run directly, a test finds it beside
// its own folder in the build tree.
inline QString programFolder()
{
    const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// Its plug-ins.
inline QString programPluginFolder()
{
    return programFolder() + QStringLiteral("/plugins");
}

} // namespace zaltor::test
