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
    auto *list = add<SmartList>("slsPlugin");
    list->Sorted = false;
    list->setToolTip(text(QStringLiteral("Select a plugin")));
    list->txtMain()->setReadOnly(true);
    connect(list, &SmartList::OnBeforeSelect, this, [this](QString *name) { selectPlugin(*name); });
    auto *picture = add<QLabel>("imgPlugin");
    picture->setFixedSize(32, 32);
    auto *authorCaption = add<QLabel>("Label4");
    authorCaption->setText(text(QStringLiteral("Author")));
    auto *author = add<QLabel>("lblPluginInfo1");
    author->setCursor(Qt::PointingHandCursor);
    author->installEventFilter(this);
    auto *version = add<QLabel>("lblPluginInfo2");
    auto *about = addButton("cmdPluginAbout", "About...", u'b');
    connect(about, &QPushButton::clicked, this, &OptionsPluginsPane::pluginAbout);
    auto *options = addButton("cmdPluginOptions", "Options", u't');
    connect(options, &QPushButton::clicked, this, &OptionsPluginsPane::pluginOptions);
    grid->addWidget(list, 0, 0, 1, 3);
    grid->setRowMinimumHeight(1, 8);
    grid->addWidget(picture, 2, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(authorCaption, 2, 1);
    grid->addWidget(author, 3, 1, 1, 2);
    grid->addWidget(version, 4, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(about);
    buttons->addWidget(options);
    grid->setRowMinimumHeight(5, 8);
    grid->addLayout(buttons, 6, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

void OptionsPluginsPane::readPlugins()
{
    auto *list = control<SmartList>("slsPlugin");
    list->setImages(modMain::ImagesPlugins.get());
    list->ClearItems();
    if (!modMain::gInterface)
        return;
    for (const iPCPtr &plugin : modMain::gInterface->TemplatePlugins)
        list->AddItem(plugin->Properties().Name, QStringLiteral("P") + plugin->Properties().Name);
    if (list->ItemCount() > 0) {
        list->setText(list->ItemText(0));
        selectPlugin(list->ItemText(0));
    }
}

void OptionsPluginsPane::selectPlugin(const QString &name)
{
    if (!modMain::gInterface)
        return;
    const iPCPtr plugin = modMain::gInterface->TemplatePlugins.value(name);
    if (!plugin)
        return;
    SelectedPlugin = plugin;
    const cPluginProperties &properties = plugin->Properties();
    control<QLabel>("imgPlugin")->setPixmap(properties.Icon.pixmap(32, 32));
    auto *author = control<QLabel>("lblPluginInfo1");
    author->setText(properties.Author);
    author->setToolTip(properties.URL);
    setAuthorColour(false);
    control<QPushButton>("cmdPluginOptions")->setEnabled(properties.HasOptions);
    control<QLabel>("lblPluginInfo2")
        ->setText(modMain::Localized(QStringLiteral("Version %1"), {properties.Version}));
}

void OptionsPluginsPane::setAuthorColour(bool hover)
{
    auto *author = control<QLabel>("lblPluginInfo1");
    const bool link = SelectedPlugin && !SelectedPlugin->Properties().URL.isEmpty();
    QPalette palette = author->palette();
    palette.setColor(QPalette::WindowText, link ? (hover ? linkHoverColour : linkColour)
                                                : QApplication::palette().color(QPalette::ButtonText));
    author->setPalette(palette);
    author->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The plug-in's dialogs open over the options dialog.
QVariant OptionsPluginsPane::hostCommand(const iPCPtr &plugin, const QString &word)
{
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
    if (hostCommand(SelectedPlugin, QStringLiteral("ShowOptions")).toString().isEmpty())
        return;
    const QString name = SelectedPlugin->Properties().Name;
    // A snapshot: a connection may go while another one reloads.
    QList<iPCPtr> connected;
    for (const iPCPtr &plugin : modMain::gInterface->Plugins)
        connected.append(plugin);
    for (const iPCPtr &plugin : connected)
        if (plugin->Properties().Name == name)
            hostCommand(plugin, QStringLiteral("OnOptionsChange"));
}

bool OptionsPluginsPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == control<QLabel>("lblPluginInfo1")) {
        const QString url = SelectedPlugin ? SelectedPlugin->Properties().URL : QString();
        if (event->type() == QEvent::Enter && !url.isEmpty())
            setAuthorColour(true);
        else if (event->type() == QEvent::Leave)
            setAuthorColour(false);
        else if (event->type() == QEvent::MouseButtonRelease && !url.isEmpty() &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            QDesktopServices::openUrl(QUrl(url));
    }
    return OptionsPane::eventFilter(watched, event);
}

} // namespace zaltor
