/*
 * Builds the new root dialog from two PluginBar controls, one for the source and one for the
 * target, plus a placeholders link and OK and Cancel. Initialize makes a provisional root when
 * none was given and loads its two plug-ins into the bars. confirm hands both bars to
 * ProvisionalRoot::connect. When that succeeds, it makes the root a display root and accepts; when
 * it fails, the dialog stays open. reject removes the provisional root, and the destructor resets
 * both bars' plug-ins.
 */
#include "app/dialogs/frmNewConnection.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/controls/SmartList.h"
#include "app/dialogs/ProvisionalRoot.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "app/views/PluginBar.h"
#include "contract/Enumerations.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/storage/cSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zaltor {

frmNewConnection::frmNewConnection(QWidget *owner)
    : QDialog(owner)
    , m_pbrSource(new PluginBar)
    , m_pbrTarget(new PluginBar)
    , m_cmdOK(new QPushButton(QStringLiteral("OK")))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmNewConnection"));
    setWindowTitle(QStringLiteral("New Root Connection"));
    auto *frame = new SmartFrame;
    frame->setObjectName(QStringLiteral("SmartFrame1"));
    frame->setCaption(QString());
    auto *lblSource = new QLabel(QStringLiteral("&Source location"));
    lblSource->setObjectName(QStringLiteral("Label2"));
    // With the combo box as buddy, the label's mnemonic moves the focus into the source location
    // list.
    lblSource->setBuddy(m_pbrSource->LocationList()->cboMain());
    auto *lblTarget = new QLabel(QStringLiteral("&Target location"));
    lblTarget->setObjectName(QStringLiteral("Label1"));
    lblTarget->setBuddy(m_pbrTarget->LocationList()->cboMain());
    auto *lblPlaceholders = new QLabel(QStringLiteral("<a href=\"#\">Location placeholders</a>"));
    lblPlaceholders->setObjectName(QStringLiteral("lblPlaceholders"));
    // The link only emits the signal; whoever opened the dialog decides what to show.
    connect(lblPlaceholders, &QLabel::linkActivated, this, &frmNewConnection::PlaceholdersRequested);
    m_pbrSource->setObjectName(QStringLiteral("pbrSource"));
    m_pbrTarget->setObjectName(QStringLiteral("pbrTarget"));
    // A typed location gets a connection of the plug-in that serves it.
    m_pbrSource->AutoUpdate = true;
    m_pbrTarget->AutoUpdate = true;

    QGridLayout *grid = DialogLayout::frameGrid(frame);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(lblSource, 0, 0);
    grid->addWidget(lblPlaceholders, 0, 1, Qt::AlignRight);
    grid->addWidget(m_pbrSource, 1, 0, 1, 2);
    grid->addWidget(lblTarget, 2, 0);
    grid->addWidget(m_pbrTarget, 3, 0, 1, 2);
    grid->setColumnStretch(0, 1);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmNewConnection::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmNewConnection::reject);
    DialogLayout::build(this, new QLabel, frame, {m_cmdOK, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    modMain::PrepareForm(this, QStringLiteral("rootnew"));
    // The width is 520; the height is what the layout asks for.
    resize(520, sizeHint().height());
}

frmNewConnection::~frmNewConnection()
{
    m_pbrSource->Plugin.reset();
    m_pbrTarget->Plugin.reset();
}

void frmNewConnection::Initialize()
{
    // A root set by the caller before Initialize is kept; a provisional one is made only when none
    // is set.
    if (!Root)
        Root = ProvisionalRoot::make();
    // If no root can be made, the bars stay empty and OK does nothing.
    if (!Root)
        return;
    m_pbrSource->LoadPlugin(Root->SourcePlugin);
    m_pbrTarget->LoadPlugin(Root->TargetPlugin);
    // Loading a bar takes the focus; the user starts with the source.
    m_pbrSource->LocationList()->cboMain()->setFocus();
}

void frmNewConnection::confirm()
{
    if (!Root)
        return;
    // A failed connection keeps the dialog open so the locations can be changed; the root stays
    // provisional.
    if (!ProvisionalRoot::connect(*Root, *m_pbrSource, *m_pbrTarget, QString()))
        return;
    // Only a connected root becomes a display root.
    Root->setRootType(RootDisplay);
    accept();
}

void frmNewConnection::reject()
{
    // The close box gives up the provisional root as Cancel does: nothing else would remove it.
    ProvisionalRoot::remove(Root);
    QDialog::reject();
}

} // namespace zaltor
