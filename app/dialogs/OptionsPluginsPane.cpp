/*
 * Lists the engine's template plug-ins and shows the selected one's icon, author and version. A
 * pick in the list arrives through OnBeforeSelect, which sets SelectedPlugin and the labels. The
 * author label is watched by this pane's eventFilter: when the plug-in has a URL, the label takes
 * a link colour on hover and opens the URL on a left click. About and Options go to the plug-in as
 * commands that carry the options window. After an options change, every connected plug-in with
 * the same name is told.
 */
#include "app/dialogs/OptionsPluginsPane.h"

#include "app/controls/SmartList.h"
#include "app/program/modMain.h"
#include "engine/model/cInterface.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace zaltor {

namespace {

const QColor linkColour(64, 64, 170);
const QColor linkHoverColour(96, 96, 187);

} // namespace

OptionsPluginsPane::OptionsPluginsPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *grid = this->grid();
    m_slsPlugin = add<SmartList>("slsPlugin");
    // The items keep the engine's order.
    m_slsPlugin->Sorted = false;
    m_slsPlugin->setToolTip(text(QStringLiteral("Select a plugin")));
    // The text part is read-only, so a plug-in can only be chosen from the items.
    m_slsPlugin->txtMain()->setReadOnly(true);
    connect(m_slsPlugin, &SmartList::OnBeforeSelect, this, [this](QString *name) { selectPlugin(*name); });
    m_imgPlugin = add<QLabel>("imgPlugin");
    m_imgPlugin->setFixedSize(32, 32);
    auto *authorCaption = add<QLabel>("Label4");
    authorCaption->setText(text(QStringLiteral("Author")));
    m_lblPluginInfo1 = add<QLabel>("lblPluginInfo1");
    m_lblPluginInfo1->setCursor(Qt::PointingHandCursor);
    // eventFilter uses these events for the hover colour and the click on the author.
    m_lblPluginInfo1->installEventFilter(this);
    m_lblPluginInfo2 = add<QLabel>("lblPluginInfo2");
    auto *about = addButton("cmdPluginAbout", "About...", u'b');
    connect(about, &QPushButton::clicked, this, &OptionsPluginsPane::pluginAbout);
    m_cmdPluginOptions = addButton("cmdPluginOptions", "Options", u't');
    connect(m_cmdPluginOptions, &QPushButton::clicked, this, &OptionsPluginsPane::pluginOptions);
    grid->addWidget(m_slsPlugin, 0, 0, 1, 3);
    grid->setRowMinimumHeight(1, 8);
    grid->addWidget(m_imgPlugin, 2, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(authorCaption, 2, 1);
    grid->addWidget(m_lblPluginInfo1, 3, 1, 1, 2);
    grid->addWidget(m_lblPluginInfo2, 4, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(about);
    buttons->addWidget(m_cmdPluginOptions);
    grid->setRowMinimumHeight(5, 8);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

void OptionsPluginsPane::readPlugins()
{
    // The list is emptied before it is filled, so a repeated read adds no duplicates. Without an
    // engine interface the list stays empty and SelectedPlugin keeps its old value.
    m_slsPlugin->setImages(modMain::ImagesPlugins.get());
    m_slsPlugin->ClearItems();
    if (!modMain::gInterface)
        return;
    for (const iPCPtr &plugin : modMain::gInterface->TemplatePlugins)
        m_slsPlugin->AddItem(plugin->Properties().Name, QStringLiteral("P") + plugin->Properties().Name);
    if (m_slsPlugin->ItemCount() > 0) {
        // The first plug-in is shown and selected at once, without waiting for a pick.
        m_slsPlugin->setText(m_slsPlugin->ItemText(0));
        selectPlugin(m_slsPlugin->ItemText(0));
    }
}

void OptionsPluginsPane::selectPlugin(const QString &name)
{
    if (!modMain::gInterface)
        return;
    // An unknown name leaves the pane showing the plug-in it showed before.
    const iPCPtr plugin = modMain::gInterface->TemplatePlugins.value(name);
    if (!plugin)
        return;
    SelectedPlugin = plugin;
    const cPluginProperties &properties = plugin->Properties();
    m_imgPlugin->setPixmap(properties.Icon.pixmap(32, 32));
    m_lblPluginInfo1->setText(properties.Author);
    m_lblPluginInfo1->setToolTip(properties.URL);
    // Resetting here stops a hover colour from carrying over, and the cursor then matches whether
    // the new plug-in has a URL.
    setAuthorColour(false);
    m_cmdPluginOptions->setEnabled(properties.HasOptions);
    m_lblPluginInfo2->setText(modMain::Localized(QStringLiteral("Version %1"), {properties.Version}));
}

void OptionsPluginsPane::setAuthorColour(bool hover)
{
    // The author is a link only when a plug-in is selected and has a URL. Otherwise the label
    // takes the application's ButtonText colour and an arrow cursor.
    const bool link = SelectedPlugin && !SelectedPlugin->Properties().URL.isEmpty();
    QPalette palette = m_lblPluginInfo1->palette();
    palette.setColor(QPalette::WindowText, link ? (hover ? linkHoverColour : linkColour)
                                                : QApplication::palette().color(QPalette::ButtonText));
    m_lblPluginInfo1->setPalette(palette);
    m_lblPluginInfo1->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The plug-in's dialogs open over the options dialog.
QVariant OptionsPluginsPane::hostCommand(const iPCPtr &plugin, const QString &word)
{
    // Only the argument list carries data: the command word and the options window. The other
    // arguments are empty.
    return plugin->ExecuteCommand(nullptr, QVariant(), QVariant(),
                                  QVariantList{word, QVariant::fromValue(static_cast<QObject *>(window()))});
}

void OptionsPluginsPane::pluginAbout()
{
    if (SelectedPlugin)
        hostCommand(SelectedPlugin, QStringLiteral("ShowAbout"));
}

void OptionsPluginsPane::pluginOptions()
{
    if (!SelectedPlugin || !modMain::gInterface)
        return;
    // An empty answer to ShowOptions counts as no change, so no connection is told.
    if (hostCommand(SelectedPlugin, QStringLiteral("ShowOptions")).toString().isEmpty())
        return;
    const QString name = SelectedPlugin->Properties().Name;
    // A snapshot: a connection may go while another one reloads.
    QList<iPCPtr> connected;
    // The matching is done against the connected plug-ins, not the template list, by comparing
    // names.
    for (const iPCPtr &plugin : modMain::gInterface->Plugins)
        connected.append(plugin);
    for (const iPCPtr &plugin : connected)
        if (plugin->Properties().Name == name)
            hostCommand(plugin, QStringLiteral("OnOptionsChange"));
}

bool OptionsPluginsPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblPluginInfo1) {
        const QString url = SelectedPlugin ? SelectedPlugin->Properties().URL : QString();
        if (event->type() == QEvent::Enter && !url.isEmpty())
            setAuthorColour(true);
        else if (event->type() == QEvent::Leave)
            setAuthorColour(false);
        else if (event->type() == QEvent::MouseButtonRelease && !url.isEmpty() &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            QDesktopServices::openUrl(QUrl(url));
    }
    // No event is eaten; each one also goes through the base filter.
    return OptionsPane::eventFilter(watched, event);
}

} // namespace zaltor
