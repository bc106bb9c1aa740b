#include "app/settings/frmPlaceholders.h"

#include "app/controller/cBase.h"
#include "app/controller/modMain.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

namespace {

struct Placeholder
{
    const char *text;
    const char *description;
    // Expanded only in a command-line task's command.
    bool commandLineOnly;
};

const Placeholder Placeholders[] = {
    {"%Y%", "Year", false},
    {"%M%", "Month", false},
    {"%D%", "Day", false},
    {"%h%", "Hour", false},
    {"%m%", "Minute", false},
    {"%s%", "Second", false},
    {"%DESKTOPDIR%", "Desktop directory of the current user", false},
    {"%PERSONALDIR%", "My documents directory of the current user", false},
    {"%MYPICTURESDIR%", "My pictures directory of the current user", false},
    {"%PROFILEDIR%", "Documents and settings directory of the current user", false},
    {"%WINDOWSDIR%", "Windows directory", false},
    {"%SYSTEMDIR%", "System directory", false},
    {"%PROGRAMFILESDIR%", "Program files directory", false},
    {"%SOURCE%", "Source location of the root", true},
    {"%TARGET%", "Target location of the root", true},
};

} // namespace

frmPlaceholders::frmPlaceholders(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_lvwMain(new QTreeView(this))
    , m_items(new QStandardItemModel(0, 2, this))
    , m_Label1(new QLabel(QStringLiteral("* Available only for the Command Line Task"), this))
{
    setObjectName(QStringLiteral("frmPlaceholders"));
    setWindowTitle(QStringLiteral("General placeholders"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    m_lvwMain->setObjectName(QStringLiteral("lvwMain"));
    m_lvwMain->setModel(m_items);
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setHeaderHidden(true);
    m_lvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwMain->setFocusPolicy(Qt::NoFocus);
    // The descriptions take the width there is; a narrower window cuts them short, not the list.
    m_lvwMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lvwMain, 1);
    layout->addWidget(m_Label1);

    modMain::PrepareForm(this);
    if (m_items->rowCount() == 0)
        for (const Placeholder &placeholder : Placeholders) {
            QString description = modMain::Localized(QString::fromLatin1(placeholder.description));
            if (placeholder.commandLineOnly)
                description += QStringLiteral(" *");
            auto *text = new QStandardItem(QString::fromLatin1(placeholder.text));
            text->setEditable(false);
            auto *meaning = new QStandardItem(description);
            meaning->setEditable(false);
            m_items->appendRow({text, meaning});
        }
    // As large as the rows need, every description whole, in the style and font it shows with;
    // the user may make it smaller afterwards.
    ensurePolished();
    m_lvwMain->resizeColumnToContents(0);
    m_lvwMain->resizeColumnToContents(1);
    const int frame = 2 * m_lvwMain->frameWidth();
    m_lvwMain->setMinimumSize(m_lvwMain->columnWidth(0) + m_lvwMain->columnWidth(1) + frame,
                              m_items->rowCount() * m_lvwMain->sizeHintForRow(0) + frame);
    m_lvwMain->header()->setStretchLastSection(true);
    resize(sizeHint());
    m_lvwMain->setMinimumSize(0, 0);
    // A reference window: Escape puts it away, as it does a dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void frmPlaceholders::closeEvent(QCloseEvent *event)
{
    if (modMain::gBase && modMain::gBase->PlaceholdersForm == this)
        modMain::gBase->ClosePlaceholdersForm(true);
    QWidget::closeEvent(event);
}

} // namespace zaltor
