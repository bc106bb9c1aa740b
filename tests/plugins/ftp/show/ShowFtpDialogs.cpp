// Shows the FTP plug-in's own dialogs on a real display, to look at them:
//   zaltor-show-ftpdialogs properties   the connection properties of a connection through a proxy
//   zaltor-show-ftpdialogs options      the plug-in's general settings
// Hold Alt to see the key letters. SHOW_SIZE=WxH in the environment gives the dialog that size.
#include "contract/cPluginInterface.h"
#include "plugins/ftp/Connection.h"
#include "plugins/ftp/frmOptions.h"
#include "plugins/ftp/frmProperties.h"

#include <QApplication>
#include <QStyleFactory>

#include <cstdio>
#include <memory>

using namespace zaltor;
using namespace zaltor::ftp;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    cPluginInterface host;
    Connection plugin;
    plugin.UserName = QStringLiteral("alice");
    plugin.Port = QStringLiteral("21");
    plugin.UseProxy = true;
    plugin.ProxyName = QStringLiteral("proxy.example.org");
    plugin.ProxyPort = QStringLiteral("3128");
    std::unique_ptr<QDialog> dialog;
    if (which == u"properties") {
        auto *properties = new frmProperties(&host);
        properties->Initialze(&plugin);
        dialog.reset(properties);
    } else if (which == u"options") {
        auto *options = new frmOptions(&host);
        options->Initialze(&plugin);
        dialog.reset(options);
    } else {
        std::fputs("usage: zaltor-show-ftpdialogs properties|options\n", stderr);
        return 2;
    }
    const QStringList size = qEnvironmentVariable("SHOW_SIZE").split(u'x');
    if (size.size() == 2)
        dialog->resize(size.at(0).toInt(), size.at(1).toInt());
    dialog->show();
    return app.exec();
}
