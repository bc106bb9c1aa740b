/*
 * Builds a read-only list window with four columns and fills it from an engine on request.
 * ShowShared keeps one instance in a guarded static pointer, owned by the host's main window when
 * there is one. Update clears the rows, then appends one row per root and one per plug-in. The
 * Update button refills the list from modMain::gInterface.
 */
#include "app/settings/frmDebug.h"

#include "app/program/FormHost.h"
#include "app/program/modMain.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

namespace {

QString word(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Each text becomes one cell, made read-only so the list can't be edited in place.
QList<QStandardItem *> row(const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setEditable(false);
        items.append(item);
    }
    return items;
}

} // namespace

frmDebug::frmDebug(QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_lvwMain(new QTreeView(this))
    , m_rows(new QStandardItemModel(0, 4, this))
    , m_cmdUpdate(new QPushButton(QStringLiteral("&Update"), this))
{
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("Type"), QStringLiteral("Info")});
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_lvwMain->setModel(m_rows);
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setAlternatingRowColors(true);
    m_lvwMain->header()->resizeSection(0, 260);
    m_lvwMain->header()->resizeSection(1, 60);
    m_lvwMain->header()->resizeSection(2, 60);
    m_cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lvwMain, 1);
    layout->addWidget(m_cmdUpdate, 0, Qt::AlignRight);
    connect(m_cmdUpdate, &QPushButton::clicked, this, [this] { Update(modMain::gInterface.get()); });
    resize(520, 300);
}

frmDebug *frmDebug::ShowShared()
{
    // The QPointer goes null when the window is destroyed, so the next call builds a new one.
    static QPointer<frmDebug> shared;
    if (!shared)
        shared = new frmDebug(modMain::gFormHost ? modMain::gFormHost->mainWindow() : nullptr);
    shared->show();
    shared->raise();
    shared->activateWindow();
    return shared;
}

void frmDebug::Update(cInterface *engine)
{
    // Rows are cleared first, so a null engine leaves an empty list.
    m_rows->removeRows(0, m_rows->rowCount());
    if (!engine)
        return;
    // A root's info reads "c: True t:" followed by its root type. Plug-ins show their location,
    // their ID and only the connected flag.
    for (const cRootPtr &root : engine->Roots)
        m_rows->appendRow(row({root->DisplayName(), QString::number(root->ID), QStringLiteral("Root"),
                               QStringLiteral("c: %1 t:%2").arg(word(root->Connected())).arg(root->RootType())}));
    for (const iPCPtr &plugin : engine->Plugins)
        m_rows->appendRow(row({plugin->Location(), plugin->Properties().ID, QStringLiteral("Plugin"),
                               QStringLiteral("c: ") + word(plugin->Connected())}));
}

} // namespace zaltor
