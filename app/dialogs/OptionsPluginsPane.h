#pragma once

#include "app/dialogs/OptionsPane.h"
#include "contract/iPC.h"

namespace zaltor {

class SmartList;

// The options pane "Plug-ins": the location plug-ins with their author, version and about box,
// and their own options dialogs.
class OptionsPluginsPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsPluginsPane(QSet<const QWidget *> &controls);

    // The plug-in the pane shows.
    iPCPtr SelectedPlugin;

    // Fills the list with the engine's plug-ins and shows the first one.
    void readPlugins();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectPlugin(const QString &name);
    void pluginAbout();
    void pluginOptions();
    QVariant hostCommand(const iPCPtr &plugin, const QString &word);
    void setAuthorColour(bool hover);

    SmartList *m_slsPlugin;
    QLabel *m_imgPlugin;
    QLabel *m_lblPluginInfo1;
    QLabel *m_lblPluginInfo2;
    QPushButton *m_cmdPluginOptions;
};

} // namespace zaltor
