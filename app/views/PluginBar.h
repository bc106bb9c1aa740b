#pragma once

#include "contract/iPC.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QMimeData;

namespace zaltor {

class ImageButton;
class SmartList;

// The location bar: one row with a button that opens the menu of the loaded plug-ins, the
// location field with its history, and a button for each location command of the current
// plug-in connection (Plugin). Before a new location is taken the host is asked
// (OnBeforeChange, which may change or refuse it); afterwards it is told (OnAfterChange).
//
// Five ways lead to a new location: a command button, the plug-in menu, a folder dropped on the
// field, a text taken by the field (an entry chosen or Enter), and CheckLocation for a typed
// one. With AutoUpdate the bar makes a new connection for each location taken.
//
// The bar reaches the engine through modMain's gInterface and the controller through gViewHost;
// both must live while it does. Sizes are pixels.
class PluginBar : public QWidget
{
    Q_OBJECT

public:
    explicit PluginBar(QWidget *parent = nullptr);
    ~PluginBar() override;

    // Replace Plugin by a connection of the location's plug-in for every location taken.
    bool AutoUpdate = false;
    // The connection of the location shown; set by LoadPlugin.
    iPCPtr Plugin;
    // On a toolbar: the corners stay square.
    bool InToolBar = false;

    ImageButton *PluginSelectButton() const { return m_cmdPlugin; }
    // Command button index from 1, nullptr when there is none.
    ImageButton *PluginCommandButton(int index) const;
    // The number of command buttons with the hidden template (element 0).
    int CommandButtonCount() const { return int(m_cmdCommand.size()); }
    SmartList *LocationList() const { return m_slsLocation; }
    QMenu *PluginMenu() const { return m_mnuPlugins; }
    // The location text.
    QString Text() const;

    // Gives every button the controller's looks (the toolbar look) and its size.
    void UpdateButtonStyle();
    // Takes the typed location when it differs from the connection's.
    void CheckLocation();
    // Fills the history: each non-empty location with the location picture of its plug-in.
    void BuildList(const QStringList &locations);
    // Binds the bar to a connection: its command buttons and its location; the plug-in menu is
    // made on the first call. Nothing leaves the text as it is.
    void LoadPlugin(const iPCPtr &plugin);

    QSize sizeHint() const override;

signals:
    // A new location is about to be taken; the handler may change *location or set *cancel.
    void OnBeforeChange(QString *location, bool *cancel);
    void OnAfterChange();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Source { Command, Menu, Drop, Selection, Typed };

    // Asks the host and takes the location; chosen is the field's text taken (Selection).
    void accept(Source source, QString location, QString *chosen = nullptr);
    // What a refused location leaves: the field keeps the connection's location.
    void refuse(Source source, QString *chosen);
    bool ChangePlugin(const QString &location);
    void commandClicked(ImageButton *button);
    void menuChosen(const QString &name);
    void layoutControls();
    // The window handle the plug-ins read: this bar.
    QVariant ownerWindow();

    ImageButton *m_cmdPlugin;
    SmartList *m_slsLocation;
    QMenu *m_mnuPlugins;
    QList<QAction *> m_mnuPlugin;
    // Element 0 is the template, hidden once a plug-in is loaded.
    QList<ImageButton *> m_cmdCommand;
};

} // namespace zaltor
