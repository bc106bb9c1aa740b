/*
 * Holds the program-wide shared objects and the routines every window uses. The objects start
 * empty, and each routine here checks the one it needs before use. ShowMessageBox picks an owner,
 * runs frmMessageBox modally and gives the keys back to that owner. PrepareForm runs the common
 * load steps in a fixed order. DebugLogLine writes to the log pane only while it shows debug
 * lines.
 */
#include "app/program/modMain.h"

#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartLog.h"
#include "app/program/FormHost.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modLocEXE.h"
#include "contract/Enumerations.h"
#include "engine/operations/cProject.h"
#include "engine/storage/FileSystemEx.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/KeyLetters.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTabBar>

namespace zaltor::modMain {

std::shared_ptr<cLocalization> gLocalization;
std::shared_ptr<cSettings> gSettings;
std::shared_ptr<cProject> gProject;
std::shared_ptr<FileSystemEx> gFileSystemEx;
std::shared_ptr<ImageList> Images16;
std::shared_ptr<ImageList> Images32;
std::shared_ptr<CommonDialogs> gCommonDialogs;
std::shared_ptr<ImageList> ImagesPlugins;
std::shared_ptr<cInterface> gInterface;
FormHost *gFormHost = nullptr;
ViewHost *gViewHost = nullptr;

QString Localized(const QString &text, const QVariantList &values)
{
    // Without a translation table, cLocalization::fill only fills the placeholders.
    return gLocalization ? gLocalization->ItemB(text, values) : cLocalization::fill(text, values);
}

qint32 ShowMessageBox(const QString &message, qint32 style, const QString &title, const QString &optionText,
                      bool *optionSelected, const QIcon &icon, const QStringList &userButtons)
{
    // Over the window the user works in, else over the main window.
    QWidget *owner = QApplication::activeWindow();
    QWidget *main = gFormHost ? gFormHost->mainWindow() : nullptr;
    // The main window becomes the owner only when it is visible; with neither, the box has no
    // parent.
    if (!owner && main && main->isVisible())
        owner = main;
    // QPointer turns null if the owner is deleted while the box is up, so it isn't touched then.
    const QPointer<QWidget> back(owner);
    // The box lives on the stack until return, so Button and the check box state are read after
    // exec.
    frmMessageBox box(owner);
    box.Initialize(message, style, title, optionText, icon, userButtons);
    box.exec();
    // The keys go back to the window the box stood over, whatever the desktop activates.
    if (back && back->isVisible())
        back->activateWindow();
    if (optionSelected)
        *optionSelected = box.PersistentOptionSelected;
    return box.Button;
}

void PrepareForm(QWidget *form, const QString &imageKey)
{
    if (!form)
        return;
    // A failing row is logged under "PrepareForm" and the steps below still run.
    modLocEXE::LocalizeFormOrLog(form, QStringLiteral("PrepareForm"));
    if (auto *tabs = form->findChild<QTabBar *>(QStringLiteral("TabStrip1")))
        while (tabs->count() > 0)
            tabs->removeTab(0);
    auto *help = form->findChild<ImageButton *>(QStringLiteral("cmdHelp"));
    if (help && gFormHost)
        gFormHost->PrepareButton(help, QStringLiteral("help"), false);
    if (!imageKey.isEmpty()) {
        // Each picture is set only where its list has the key: 16 pixels for the window icon, 32
        // for imgMain.
        if (Images16 && Images16->Exists(imageKey))
            form->setWindowIcon(Images16->Icon(imageKey));
        auto *picture = form->findChild<QLabel *>(QStringLiteral("imgMain"));
        if (picture && Images32 && Images32->Exists(imageKey))
            picture->setPixmap(Images32->Picture(imageKey));
    }
    // Help stays disabled without settings.
    if (help)
        help->setEnabled(gSettings && gSettings->HelpEnabled);
    // Runs after every text above is in place.
    KeyLetters::keep(form);
}

void DebugLogLine(const QVariantList &values)
{
    SmartLog *pane = gFormHost ? gFormHost->logPane() : nullptr;
    // Nothing is written without a pane, or when its LogType lacks the LogDebug bit.
    if (!pane || !(pane->LogType() & LogDebug))
        return;
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant &value : values)
        texts.append(value.toString());
    pane->Log(texts.join(QStringLiteral(", ")), LogDebug);
}

} // namespace zaltor::modMain
