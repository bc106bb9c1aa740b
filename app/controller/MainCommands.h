#pragma once

#include <QObject>
#include <QString>

namespace zaltor {

class MenuItemEx;
class cRoot;
class frmMain;

// The main window's commands: every item of the menu bar and of the "file" and "drop" popups
// reaches the controller, the engine, the views or the window through its key, and the "file"
// menu opened from the menu bar first takes the selection of the view that has the focus. attach
// also hands the window's bars, location bars, log pane and status bar to their handlers
// (BarCommands); both live as children of the window.
class MainCommands : public QObject
{
    Q_OBJECT

public:
    // Connects the window's menus, bars, location bars, log pane and status bar;
    // once, after the bars were built.
    static MainCommands *attach(frmMain &window);

    // A chosen menu item; a command that fails ends quietly, the window stays usable.
    void Menu_OnItemClick(MenuItemEx *item);
    // A menu about to open: the "jobs" menu makes its items where they are due, the "file" menu
    // gets the focused view's selection, unless a view showing it as its context menu has marked
    // it "valid".
    void Menu_OnMenuPopup(MenuItemEx *item);
    // The command of a lower-case menu key, on the chosen item (none from a button); false when
    // no command has that key.
    bool Run(const QString &key, MenuItemEx *item);
    // A view filter's code, "fs" or "fe" and the value, set on the window; false for another text.
    bool SetFilter(const QString &code);
    // The program folder's help pages, where the program has them.
    void ShowHelp();
    // Asks whether to remove the root, naming it; Yes removes it.
    void AskRemoveRoot(cRoot &root);
    // The web page of a "helpweb" item; empty while it has none.
    static QString WebAddress(const QString &key);

private:
    explicit MainCommands(frmMain &window);

    // Keys no command has: the open commands, recent projects, filters, list columns, then
    // languages and jobs.
    void runPrefixed(const QString &key, MenuItemEx &item);
    // The selected files' copy direction (the folders are left alone), without a dialog.
    void changeDirection(qint32 taggingOptions);
    // Shows a hidden bar and hides a shown one; the setting and the item's tick follow.
    void toggleBar(QWidget &bar, bool &setting, MenuItemEx *item);
    void toggleTreeCheckBoxes(MenuItemEx *item);
    // The list's folder read again on both sides; not while a process holds the lock.
    void refreshList();

    frmMain &m_window;
};

} // namespace zaltor
