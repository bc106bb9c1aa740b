/*
 * Opens the help pages at the section for the window the user works in. An application-wide event
 * filter catches an unmodified F1 in any widget and takes its top-level window's object name. That
 * name is looked up in the section table to build the address. A desktop that can't open the
 * address is told so in a message box.
 */
#include "app/controller/ProgramHelp.h"

#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QWidget>

namespace zaltor {

namespace {

// The windows with a section of their own in the help.
struct Section
{
    const char *form;
    const char *anchor;
};

// Several forms share one anchor. A form not listed opens the index page without a fragment.
constexpr Section sections[] = {
    {"frmCompare", "compare"},  {"frmBinaryCompare", "compare"},   {"frmSync", "sync"},
    {"frmSyncProcess", "sync"}, {"frmOptions", "options"},         {"frmVirtualFolders", "mapped-folders"},
    {"frmJobControl", "jobs"},  {"frmCommandLineTask", "jobs"},    {"frmAddIgnore", "ignore"},
    {"frmDelete", "delete"},    {"frmCopyDirection", "direction"}, {"frmNewFolder", "new-folder"},
    {"frmTagging", "tagging"},
};

} // namespace

ProgramHelp::ProgramHelp()
{
    // Filtering at the application sees key presses in every window, modal dialogs included; a
    // QApplication must already exist.
    qApp->installEventFilter(this);
}

ProgramHelp::~ProgramHelp() = default;

QUrl ProgramHelp::address(const QString &programFolder, const QString &formName)
{
    // For example, "frmSync" gives help/index.html#sync under the program folder; an empty name
    // matches no entry.
    QUrl url = QUrl::fromLocalFile(programFolder + QStringLiteral("/help/index.html"));
    for (const Section &section : sections)
        if (formName == QLatin1String(section.form))
            url.setFragment(QLatin1String(section.anchor));
    return url;
}

void ProgramHelp::show(const QWidget *window)
{
    if (!modMain::gSettings || !modMain::gSettings->HelpEnabled || !modMain::gInterface)
        return;
    // A null window gives an empty name, so the page opens at its top.
    openDocument(address(modMain::gInterface->ExePath, window ? window->window()->objectName() : QString()));
}

void ProgramHelp::openDocument(const QUrl &address)
{
    if (QDesktopServices::openUrl(address))
        return;
    const QString shown = address.isLocalFile() ? address.toLocalFile() : address.toString();
    modMain::ShowMessageBox(
        modMain::Localized(
            QStringLiteral("The desktop has no program that shows %1.%b%bOpen it with a browser "
                           "or an editor of your choice."),
            {shown}),
        MessageBoxAlert, QStringLiteral("Zaltor"));
}

bool ProgramHelp::eventFilter(QObject *watched, QEvent *event)
{
    // The key reaches the focused control of whatever window is active; a shortcut of the main
    // window would be blocked while a modal dialog shows.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift+F1 and other combinations pass on untouched.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    show(static_cast<QWidget *>(watched));
    // Consuming the event keeps the focused control from also handling F1.
    return true;
}

} // namespace zaltor
