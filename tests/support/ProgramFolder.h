#pragma once

#include <QCoreApplication>
#include <QString>

namespace zaltor::test {

// The plug-ins of the program folder the build put together: CTest names it; run directly, a
// test finds it beside its own folder in the build tree.
inline QString programPluginFolder()
{
    const QString bin = qEnvironmentVariable("ZALTOR_BIN_DIR");
    return (bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin) +
           QStringLiteral("/plugins");
}

} // namespace zaltor::test
