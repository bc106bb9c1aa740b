/*
 * Attaches a mapped folder under a folder of the tree. Init binds ParentFolder, picks the side and
 * loads the last used location. Each location change creates a new plug-in for the location bar
 * and refreshes the default name. attach checks the name, connects the plug-in, refuses nesting
 * and then asks the root to add the folder. Both attach and reject clear ParentFolder before the
 * dialog closes.
 */
#include "app/dialogs/frmAttachFolder.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/AttachFolderRules.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zaltor {

frmAttachFolder::frmAttachFolder(QWidget *owner)
    : QDialog(owner)
    , m_txtParentFolderPath(new QLineEdit)
    , m_optAttachToSource(new QRadioButton(QStringLiteral("&Source")))
    , m_optAttachToTarget(new QRadioButton(QStringLiteral("&Target")))
    , m_pbrVirtualFolder(new PluginBar)
    , m_chkCustomName(new QCheckBox(QStringLiteral("C&ustom Name:")))
    , m_txtFolderName(new QLineEdit)
    , m_cmdAttach(new QPushButton(QStringLiteral("&Attach")))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmAttachFolder"));
    setWindowTitle(QStringLiteral("Attach mapped folder"));
    auto *frame = new SmartFrame;
    frame->setObjectName(QStringLiteral("frmAttachVirtualFolder"));
    frame->setCaption(QStringLiteral("Attach mapped folder to:"));
    m_txtParentFolderPath->setObjectName(QStringLiteral("txtParentFolderPath"));
    // The parent folder is only shown here; Init sets it.
    m_txtParentFolderPath->setReadOnly(true);
    m_optAttachToSource->setObjectName(QStringLiteral("optAttachToSource"));
    m_optAttachToTarget->setObjectName(QStringLiteral("optAttachToTarget"));
    QGridLayout *grid = DialogLayout::frameGrid(frame);
    grid->addWidget(m_txtParentFolderPath, 0, 0, 1, 5);
    grid->addWidget(DialogLayout::smallPicture("imgSource", QStringLiteral("virtualfoldersource")), 1, 0);
    grid->addWidget(m_optAttachToSource, 1, 1);
    grid->addWidget(DialogLayout::smallPicture("imgTarget", QStringLiteral("virtualfoldertarget")), 1, 2);
    grid->addWidget(m_optAttachToTarget, 1, 3);
    grid->setColumnStretch(4, 1);

    m_pbrVirtualFolder->setObjectName(QStringLiteral("pbrVirtualFolder"));
    connect(
        m_pbrVirtualFolder, &PluginBar::OnBeforeChange, this,
        [this](QString *location, bool *) { locationChanged(*location); }, Qt::DirectConnection);
    auto *lblPlaceholders = new QLabel(QStringLiteral("<a href=\"#\">Location placeholders</a>"));
    lblPlaceholders->setObjectName(QStringLiteral("lblPlaceholders"));
    // The dialog only forwards the link click; the caller decides what to show.
    connect(lblPlaceholders, &QLabel::linkActivated, this, &frmAttachFolder::PlaceholdersRequested);
    m_chkCustomName->setObjectName(QStringLiteral("chkCustomName"));
    m_chkCustomName->setToolTip(QStringLiteral("Use a name differing from the default"));
    m_txtFolderName->setObjectName(QStringLiteral("txtFolderName"));
    // The name can be edited only while Custom Name is checked.
    m_txtFolderName->setEnabled(false);
    connect(m_chkCustomName, &QCheckBox::clicked, this, &frmAttachFolder::customNameClicked);

    auto *content = new QWidget;
    auto *column = new QGridLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame, 0, 0, 1, 2);
    column->addWidget(lblPlaceholders, 1, 1, Qt::AlignRight);
    column->addWidget(m_pbrVirtualFolder, 2, 0, 1, 2);
    column->addWidget(m_chkCustomName, 3, 0);
    column->addWidget(m_txtFolderName, 3, 1);
    column->setColumnStretch(1, 1);

    m_cmdAttach->setObjectName(QStringLiteral("cmdAttach"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdAttach, &QPushButton::clicked, this, &frmAttachFolder::attach);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmAttachFolder::reject);
    DialogLayout::build(this, new QLabel, content, {m_cmdAttach, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    setTabOrder(m_optAttachToTarget, m_pbrVirtualFolder);
    setTabOrder(m_pbrVirtualFolder, m_chkCustomName);
    setTabOrder(m_chkCustomName, m_txtFolderName);
    setTabOrder(m_txtFolderName, m_cmdAttach);
    modMain::PrepareForm(this, QStringLiteral("virtualfolder"));
    resize(500, sizeHint().height());
}

frmAttachFolder::~frmAttachFolder()
{
    // Drops the plug-in the bar still holds when the dialog is destroyed.
    m_pbrVirtualFolder->Plugin.reset();
}

void frmAttachFolder::Init(const std::shared_ptr<cFolder> &folder)
{
    ParentFolder = folder;
    // With no folder every control keeps its default and attach does nothing.
    if (!folder)
        return;
    m_txtParentFolderPath->setText(folder->DisplayPath());
    // The parent's side is preselected when the parent exists on the source; otherwise target is
    // chosen.
    if (folder->Exists & StateSource)
        m_optAttachToSource->setChecked(true);
    else
        m_optAttachToTarget->setChecked(true);
    // Starts from the last location used, or from an empty one when there are no settings.
    locationChanged(modMain::gSettings ? modMain::gSettings->HistoryLastVirtualFolderPath : QString());
}

void frmAttachFolder::locationChanged(const QString &location)
{
    if (!ParentFolder || !ParentFolder->Root || !modMain::gInterface)
        return;
    const cRoot &root = *ParentFolder->Root;
    iPCPtr plugin;
    try {
        // Each location gets a new plug-in whose identifier comes from the root's ID and its next
        // mapped folder plug-in number.
        plugin = modMain::gInterface->GetNewPlugin(
            QString(), location, AttachFolderRules::identifier(root.ID, root.NextVirtualPluginID),
            modMain::Localized(QStringLiteral("Mapped folder")));
    } catch (const std::exception &error) {
        // No plug-in serves the location: the bar keeps the connection it has.
        modMain::gInterface->LogMessage(Error::describe(error), LogErrors);
        return;
    }
    m_pbrVirtualFolder->LoadPlugin(plugin);
    const QString name = AttachFolderRules::defaultName(location);
    // Custom Name can be switched off only while the location gives a default name.
    m_chkCustomName->setEnabled(!name.isEmpty());
    // A custom name the user typed is never overwritten.
    if (!m_chkCustomName->isChecked())
        m_txtFolderName->setText(name.isEmpty() ? modMain::Localized(QStringLiteral("New mapped folder"))
                                                : name);
    // A location without a last element always asks for a name.
    if (!m_chkCustomName->isEnabled() && !m_chkCustomName->isChecked()) {
        m_chkCustomName->setChecked(true);
        customNameClicked();
    }
}

void frmAttachFolder::customNameClicked()
{
    const bool custom = m_chkCustomName->isChecked();
    m_txtFolderName->setEnabled(custom);
    // Switching custom off puts back the default name of the bar's current location.
    if (!custom && m_pbrVirtualFolder->Plugin)
        m_txtFolderName->setText(AttachFolderRules::defaultName(m_pbrVirtualFolder->Plugin->Location()));
}

void frmAttachFolder::attach()
{
    if (!ParentFolder || !ParentFolder->Root || !modMain::gInterface)
        return;
    // Lets the bar check the typed location before its plug-in and text are used below.
    m_pbrVirtualFolder->CheckLocation();
    // -1 means the parent's subfolders are not loaded yet; they are loaded before the mapped
    // folder is added among them.
    if (ParentFolder->CountFolders() == -1)
        ParentFolder->GetFolders(0, false);
    const bool custom = m_chkCustomName->isChecked();
    const QString name =
        custom ? m_txtFolderName->text() : AttachFolderRules::defaultName(m_pbrVirtualFolder->Text());
    const QString refusal = AttachFolderRules::refusal(custom, name);
    if (!refusal.isEmpty()) {
        // A refused default name turns Custom Name on, so the user can type a name instead.
        if (!custom) {
            m_chkCustomName->setChecked(true);
            customNameClicked();
        }
        modMain::ShowMessageBox(modMain::Localized(refusal), MessageBoxAlert, windowTitle());
        m_txtFolderName->setFocus();
        return;
    }
    const iPCPtr plugin = m_pbrVirtualFolder->Plugin;
    // The plug-in is connected before the nesting check.
    if (!plugin || !modMain::gInterface->ConnectPlugin(plugin, BoolNotSet)) {
        modMain::ShowMessageBox(modMain::Localized(QStringLiteral("Error while opening location")),
                                MessageBoxCritical, windowTitle());
        return;
    }
    const qint32 side = m_optAttachToSource->isChecked() ? StateSource : StateTarget;
    if (const QString nesting = AttachFolderRules::nestingRefusal(*ParentFolder->Root, *plugin, side);
        !nesting.isEmpty()) {
        // Disconnects the plug-in again so a refused location is not left connected.
        modMain::gInterface->DisconnectPlugin(plugin);
        modMain::ShowMessageBox(nesting, MessageBoxAlert, windowTitle());
        m_pbrVirtualFolder->setFocus();
        return;
    }
    if (modMain::gSettings)
        modMain::gSettings->HistoryLastVirtualFolderPath = plugin->InitialLocation();
    // A refusal is the engine's to report (it logs why); the dialog closes all the same.
    ParentFolder->Root->AddVirtualFolder(ParentFolder, QString(), name, plugin, side);
    // Releases the parent before closing, as reject does.
    ParentFolder.reset();
    accept();
}

void frmAttachFolder::reject()
{
    // Releases the parent folder so a canceled dialog holds no reference to the tree.
    ParentFolder.reset();
    QDialog::reject();
}

} // namespace zaltor
