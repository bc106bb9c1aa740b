/*
 * Builds and runs the location bar. The plug-in button pops up the plug-in menu, the SmartList
 * holds the location, and command buttons are cloned from a hidden template button. Every source
 * of a new location leads into accept: command buttons, the menu, a dropped folder, a text the
 * field takes, and CheckLocation. accept asks the host through OnBeforeChange and, with
 * AutoUpdate, calls ChangePlugin to make a new connection. ChangePlugin loads it through
 * LoadPlugin, and on refusal refuse puts the connection's location back. LoadPlugin rebuilds the
 * command buttons on each call and fills the plug-in menu while it holds only its placeholder;
 * layoutControls places everything from the bar's width.
 */
#include "app/views/PluginBar.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartList.h"
#include "app/program/ViewHost.h"
#include "app/program/modMain.h"
#include "app/views/cDragDrop.h"
#include "contract/Error.h"
#include "engine/model/cInterface.h"
#include "engine/storage/Graphics.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <cstdlib>

namespace zaltor {

namespace {

// The design size of the plug-in button and of the command buttons' template.
constexpr int DesignButtonSize = 25;

QString translated(const QString &text)
{
    // Without the localization object the text is shown as given.
    return modMain::gLocalization ? modMain::gLocalization->Item(text) : text;
}

// The program's drag-and-drop exchange; none without the controller.
cDragDrop *dragDrop()
{
    return modMain::gViewHost ? modMain::gViewHost->DragAndDrop() : nullptr;
}

void logError(const QString &message)
{
    if (modMain::gInterface)
        modMain::gInterface->LogMessage(message, LogErrors);
}

// What a plug-in's command gives as the new location; a failure is logged and gives none.
QString execute(iPC &plugin, const cCommand *command, const QVariant &options)
{
    // Only failures derived from std::exception are caught; they are logged under the plug-in's
    // name, and the empty string returned reads to callers as no new location.
    try {
        return plugin.ExecuteCommand(command, QVariant(), QVariant(), options).toString();
    } catch (const std::exception &failure) {
        logError(plugin.Properties().Name + QStringLiteral(": ") + Error::describe(failure));
        return QString();
    }
}

} // namespace

PluginBar::PluginBar(QWidget *parent)
    : QWidget(parent)
    , m_cmdPlugin(new ImageButton(this))
    , m_slsLocation(new SmartList(this))
    , m_mnuPlugins(new QMenu(this))
{
    m_cmdPlugin->setObjectName(QStringLiteral("cmdPlugin"));
    m_cmdPlugin->SetPixelSize(DesignButtonSize);
    // The menu opens at the bar's left edge, at the height of the button's bottom.
    connect(m_cmdPlugin, &ImageButton::Click, this,
            [this] { m_mnuPlugins->popup(mapToGlobal(QPoint(0, m_cmdPlugin->height()))); });

    m_slsLocation->setObjectName(QStringLiteral("slsLocation"));
    m_slsLocation->ExpandOnChange = true;
    m_slsLocation->CollapseOnSelect = true;
    m_slsLocation->ShowToolTips = true;
    m_slsLocation->setDynamicList(true);
    // A direct connection lets the handler run inside the emit, so refuse can rewrite *text before
    // the field takes it.
    connect(
        m_slsLocation, &SmartList::OnBeforeSelect, this,
        [this](QString *text) { accept(Source::Selection, *text, text); }, Qt::DirectConnection);
    // The history is refilled from the settings' history keys each time the list is about to open.
    connect(m_slsLocation, &SmartList::OnBeforeExpand, this, [this] {
        if (modMain::gSettings)
            BuildList(modMain::gSettings->HistoryLocations.keys());
    });
    connect(
        m_slsLocation, &SmartList::OLEDragOver, this,
        [](const QMimeData *data, Qt::DropAction *effect) {
            // Direct, so *effect is set before the field reads it: copy only when the exchange
            // finds a folder in the data.
            const bool folder = dragDrop() && !dragDrop()->GetLocationFolderFromData(data).isEmpty();
            *effect = folder ? Qt::CopyAction : Qt::IgnoreAction;
        },
        Qt::DirectConnection);
    connect(m_slsLocation, &SmartList::OLEDragDrop, this, [this](const QMimeData *data) {
        const QString folder = dragDrop() ? dragDrop()->GetLocationFolderFromData(data) : QString();
        if (!folder.isEmpty())
            accept(Source::Drop, folder);
    });

    m_mnuPlugins->setObjectName(QStringLiteral("mnuPlugins"));
    // Element 0 of m_mnuPlugin is this disabled placeholder; LoadPlugin hides it once template
    // entries follow it.
    QAction *placeholder = m_mnuPlugins->addAction(translated(QStringLiteral("No plug-ins loaded")));
    placeholder->setObjectName(QStringLiteral("mnuPlugin_0"));
    placeholder->setEnabled(false);
    m_mnuPlugin.append(placeholder);

    // The template sets the size and styles of every command button and stays element 0 of
    // m_cmdCommand, so real command buttons count from 1.
    auto *commandTemplate = new ImageButton(this);
    commandTemplate->setObjectName(QStringLiteral("cmdCommand_0"));
    commandTemplate->SetPixelSize(DesignButtonSize);
    commandTemplate->hide();
    m_cmdCommand.append(commandTemplate);
    layoutControls();
}

PluginBar::~PluginBar()
{
    Plugin.reset();
}

ImageButton *PluginBar::PluginCommandButton(int index) const
{
    // Index 0, the template, is never handed out.
    return index >= 1 && index < m_cmdCommand.size() ? m_cmdCommand[index] : nullptr;
}

QString PluginBar::Text() const
{
    return m_slsLocation->Text();
}

void PluginBar::UpdateButtonStyle()
{
    if (!modMain::gViewHost)
        return;
    modMain::gViewHost->PrepareButton(m_cmdPlugin, QString(), true);
    for (ImageButton *button : std::as_const(m_cmdCommand))
        modMain::gViewHost->PrepareButton(button, QString(), true);
}

void PluginBar::LoadPlugin(const iPCPtr &plugin)
{
    Plugin = plugin;
    // A button may be the one whose click brought the new connection: it goes once its click ends.
    while (m_cmdCommand.size() > 1) {
        ImageButton *button = m_cmdCommand.takeLast();
        button->hide();
        button->deleteLater();
    }
    if (plugin) {
        const ImageButton *commandTemplate = m_cmdCommand.first();
        for (const cCommandPtr &command : *plugin->Properties().Commands) {
            // Only commands with the CommandTypeLocation bit get a button; the others are skipped.
            if (!(command->CommandType & CommandTypeLocation))
                continue;
            auto *button = new ImageButton(this);
            button->setObjectName(QStringLiteral("cmdCommand_%1").arg(m_cmdCommand.size()));
            button->setFixedSize(commandTemplate->size());
            button->setFillStyle(commandTemplate->FillStyle());
            button->setStyleDefault(commandTemplate->StyleDefault());
            button->setStyleHover(commandTemplate->StyleHover());
            button->setStylePressed(commandTemplate->StylePressed());
            // The command's key, which commandClicked looks up again in the connection's command
            // list.
            button->TagA = command->Key();
            // Pictures are made at 16 by 16 logical pixels for the bar's device pixel ratio.
            const QSize picture(16, 16);
            if (!command->Icon.isNull())
                button->setPicture(command->Icon.pixmap(picture, devicePixelRatioF()));
            if (!command->DisabledIcon.isNull())
                button->setDisabledPicture(command->DisabledIcon.pixmap(picture, devicePixelRatioF()));
            button->setToolTip(translated(command->Name));
            button->show();
            connect(button, &ImageButton::Click, this, [this, button] { commandClicked(button); });
            m_cmdCommand.append(button);
        }
        // Only a real connection sets the text; a null plugin leaves the field and drops all
        // command buttons.
        m_slsLocation->setText(plugin->InitialLocation());
    }
    // On a toolbar the bar's buttons are the mouse's, as the toolbar's own are: Tab goes from
    // field to field. In a dialog they are its only road to the plug-ins and the folder picker.
    for (ImageButton *button : std::as_const(m_cmdCommand))
        button->setFocusPolicy(InToolBar ? Qt::NoFocus : Qt::TabFocus);
    m_cmdPlugin->setFocusPolicy(InToolBar ? Qt::NoFocus : Qt::TabFocus);
    // The menu is filled only while it holds just the placeholder; with no template plug-ins it
    // stays at one entry and the fill runs again on the next call.
    if (m_mnuPlugin.size() == 1) {
        m_slsLocation->setOLEDropEnabled(true);
        m_slsLocation->CollapseOnSelect = true;
        if (modMain::gInterface) {
            for (const iPCPtr &pluginTemplate : std::as_const(modMain::gInterface->TemplatePlugins)) {
                const QString name = pluginTemplate->Properties().Name;
                QAction *item = m_mnuPlugins->addAction(name);
                item->setObjectName(QStringLiteral("mnuPlugin_%1").arg(m_mnuPlugin.size()));
                connect(item, &QAction::triggered, this, [this, name] { menuChosen(name); });
                m_mnuPlugin.append(item);
            }
        }
        // The placeholder shows only when no template entries were added.
        m_mnuPlugin.first()->setVisible(m_mnuPlugin.size() == 1);
        m_cmdPlugin->setToolTip(translated(QStringLiteral("Select plug-in")));
        if (modMain::Images16)
            m_cmdPlugin->setPicturesFrom(*modMain::Images16, QStringLiteral("plugin"),
                                         QStringLiteral("plugin_d"));
        m_cmdCommand.first()->hide();
    }
    UpdateButtonStyle();
    // The bar's height follows the field's, plus 2 pixels.
    setFixedHeight(m_slsLocation->height() + 2);
    layoutControls();
}

void PluginBar::CheckLocation()
{
    if (!Plugin)
        return;
    const QString text = Text();
    // A text equal to the connection's location is not taken, so calling this again without an
    // edit does nothing.
    if (text != Plugin->InitialLocation())
        accept(Source::Typed, text);
}

void PluginBar::BuildList(const QStringList &locations)
{
    // The picture list is set on the first fill only; each entry's picture key is "L" followed by
    // the plug-in name read from the location's path.
    if (!m_slsLocation->Images())
        m_slsLocation->setImages(modMain::ImagesPlugins.get());
    m_slsLocation->ClearItems();
    for (const QString &location : locations)
        if (!location.isEmpty())
            m_slsLocation->AddItem(location,
                                   QStringLiteral("L") + cInterface::GetPluginNameFromPath(location));
}

void PluginBar::accept(Source source, QString location, QString *chosen)
{
    bool cancel = false;
    // The handler may rewrite the local copy of location or set cancel; either holds for the rest
    // of this call.
    emit OnBeforeChange(&location, &cancel);
    // A typed location is taken as the field shows it; the host's copy only informs it.
    if (cancel || (AutoUpdate && !ChangePlugin(source == Source::Typed ? Text() : location))) {
        refuse(source, chosen);
        return;
    }
    // Selection and Typed texts are already in the field; with AutoUpdate, LoadPlugin has just
    // shown the new connection's initial location, and this line replaces it with the host's
    // location.
    if (source == Source::Command || source == Source::Menu || source == Source::Drop)
        m_slsLocation->setText(location);
    // The exchange is reset only after a drop is taken.
    if (source == Source::Drop && dragDrop())
        dragDrop()->Reset();
    emit OnAfterChange();
}

void PluginBar::refuse(Source source, QString *chosen)
{
    if (!Plugin)
        return;
    // A Selection is turned back through *chosen, which the field takes instead; a Typed text is
    // overwritten and the host told; command, menu and drop sources leave the field as it is.
    if (source == Source::Selection && chosen) {
        *chosen = Plugin->InitialLocation();
    } else if (source == Source::Typed) {
        m_slsLocation->setText(Plugin->InitialLocation());
        emit OnAfterChange();
    }
}

bool PluginBar::ChangePlugin(const QString &location)
{
    if (!modMain::gInterface)
        return false;
    // The old connection's ID and description go to GetNewPlugin; only its direction is copied
    // onto the new one.
    const qint32 direction = Plugin ? Plugin->Properties().Direction : 0;
    const QString id = Plugin ? Plugin->Properties().ID : QString();
    const QString description = Plugin ? Plugin->Properties().Description : QString();
    iPCPtr made;
    try {
        made = modMain::gInterface->GetNewPlugin(QString(), location, id, description);
    } catch (const std::exception &) {
        // No plug-in serves the location's scheme; the bar keeps its connection.
        logError(translated(QStringLiteral("Error loading plug-in %1"))
                     .arg(cInterface::GetPluginNameFromPath(location)));
        return false;
    }
    // The old connection is disconnected only after the new one exists, so a failure keeps it
    // connected.
    if (Plugin && Plugin->Connected())
        modMain::gInterface->DisconnectPlugin(Plugin);
    made->Properties().Direction = direction;
    LoadPlugin(made);
    return true;
}

void PluginBar::commandClicked(ImageButton *button)
{
    if (!Plugin)
        return;
    const cCommandPtr command = Plugin->Properties().Commands->Find(button->TagA.toString());
    if (!command)
        return;
    // An empty result, including a logged failure, takes no location.
    const QString location = execute(*Plugin, command.get(), ownerWindow());
    if (!location.isEmpty())
        accept(Source::Command, location);
}

void PluginBar::menuChosen(const QString &name)
{
    const iPCPtr pluginTemplate =
        modMain::gInterface ? modMain::gInterface->TemplatePlugins.value(name) : iPCPtr();
    if (!pluginTemplate)
        return;
    const QString location =
        execute(*pluginTemplate, nullptr, QVariantList{QStringLiteral("InitNew"), ownerWindow()});
    if (!location.isEmpty())
        accept(Source::Menu, location);
}

QVariant PluginBar::ownerWindow()
{
    return QVariant::fromValue<QObject *>(this);
}

QSize PluginBar::sizeHint() const
{
    return QSize(300, m_slsLocation->height() + 2);
}

void PluginBar::resizeEvent(QResizeEvent *)
{
    layoutControls();
}

void PluginBar::layoutControls()
{
    const int middle = height() / 2;
    // The plug-in button sits 2 pixels in, centred vertically; the field starts 1 pixel after it.
    m_cmdPlugin->move(2, middle - m_cmdPlugin->height() / 2);
    m_slsLocation->move(m_cmdPlugin->width() + 3, 1);
    const int buttonWidth = m_cmdCommand.first()->width();
    // The template is counted in the subtraction. Example: width 400, three elements, buttons 25
    // wide gives |400 - 75 - 10| = 315. Button 1 then lands at 345 and button 2 at 370, ending at
    // 395. A narrow bar of 50 gives |50 - 85| = 35.
    const int listWidth = std::abs(width() - int(m_cmdCommand.size()) * buttonWidth - 10);
    m_slsLocation->resize(listWidth, m_slsLocation->height());
    for (int k = 1; k < m_cmdCommand.size(); ++k)
        m_cmdCommand[k]->move(listWidth + k * buttonWidth + 5, middle - m_cmdCommand[k]->height() / 2);
    // The drop-down reaches from the field's left edge to the bar's right edge.
    m_slsLocation->setDroppedWidth(std::abs(width() - m_slsLocation->x()));
    update();
}

void PluginBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient ends in a blend of the button face and shadow colours; the last argument is
    // true only outside a toolbar, where the corners need not stay square.
    const qint32 merged =
        Graphics::MergeColors(Graphics::ColorFromSystemColor(Graphics::SysButtonFace),
                              Graphics::ColorFromSystemColor(Graphics::SysButtonShadow), 128);
    Graphics::paintVerticalGradient(painter, width(), height(), Graphics::SysWindowBackground, merged,
                                    !InToolBar);
}

} // namespace zaltor
