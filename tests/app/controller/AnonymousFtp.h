#pragma once

#include "app/program/modMain.h"
#include "engine/storage/IniFile.h"
#include "engine/storage/cSettings.h"
#include "tests/support/FtpServer.h"
#include "tests/support/TreeFixture.h"

namespace zaltor::test {

// The setting that lets the program log in to the server at address anonymously.
inline QString anonymousLogin(const QString &address)
{
    return QStringLiteral("Plugins\\File Transfer Protocol\\") + address + QStringLiteral("\\Anonymous");
}

// A server on a folder of its own, which takes anonymous writes; the program logs in anonymously.
struct AnonymousFtp
{
    AnonymousFtp()
    {
        server.allowAnonymous(home.path(), QString::fromLatin1(FtpServer::FullPermissions));
        started = server.start();
        modMain::gSettings->INI->setItem(anonymousLogin(QStringLiteral("ftp://127.0.0.1:%1").arg(server.port())),
                                         QStringLiteral("1"));
    }
    QString location(const QString &folder) const
    {
        return QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port()) + folder;
    }

    TreeFixture home;
    FtpServer server;
    bool started = false;
};

} // namespace zaltor::test
