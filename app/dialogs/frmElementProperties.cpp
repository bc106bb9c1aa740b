/*
 * Shows the properties of a selection in a window with two pages switched by a tab bar. General
 * gives the root, the selection summary, and each side's plug-in, path, file count and size. Sync
 * Info gives the last sync dates and the counts and sizes per direction. Init takes its element
 * from the selection's shape (one folder, one file, or else the first element's parent) through
 * Shown, and UpdateStatistics fills the counts from the selection's source and target states.
 * compare reloads those states; a close during that load sets m_closeAfterLoad and the source
 * state's CancelLoad, so the window hides once the load returns.
 */
#include "app/dialogs/frmElementProperties.h"

#include "app/controls/ImageList.h"
#include "app/program/DialogLayout.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "app/views/ViewPictures.h"
#include "contract/Enumerations.h"
#include "contract/Error.h"
#include "contract/ShownPath.h"
#include "engine/model/CFolderState.h"
#include "engine/model/cFile.h"
#include "engine/model/cFolder.h"
#include "engine/model/cInterface.h"
#include "engine/model/cRoot.h"
#include "engine/model/cSelection.h"
#include "engine/windows/KeyLetters.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// A captioned label; heading gives the same label in bold.
QLabel *caption(const char *name, const char *text)
{
    return DialogLayout::captioned<QLabel>(name, text);
}

QLabel *heading(const char *name, const char *text)
{
    return DialogLayout::bold(caption(name, text));
}

// Path boxes are read-only. Init and resizeEvent keep their tooltips fitted to the text.
QLineEdit *pathBox(const char *name)
{
    auto *box = DialogLayout::named(new QLineEdit, QLatin1String(name));
    box->setReadOnly(true);
    return box;
}

// What one element of the window gives: its root, its paths and its two sides' plug-ins.
struct Shown
{
    cRoot *root = nullptr;
    QString sourcePath;
    QString targetPath;
    iPCPtr source;
    iPCPtr target;
    // Stays -1 when no element was found. Init passes it unchanged to IconAt and skips a null
    // icon.
    qint32 iconIndex = -1;

    // A null folder gives an empty Shown: no root, empty paths and plug-ins, icon -1. Side 1 fills
    // the source boxes in this window and side 2 the target boxes.
    static Shown of(cFolder *folder)
    {
        Shown shown;
        if (folder) {
            shown = {folder->Root,      folder->AbsolutePath(1), folder->AbsolutePath(2),
                     folder->Plugin(1), folder->Plugin(2),       folder->IconIndex()};
        }
        return shown;
    }
    // The file must not be null; Init calls this only with the selection's single file.
    static Shown of(cFile *file)
    {
        return {file->Root(),    file->AbsolutePath(1), file->AbsolutePath(2),
                file->Plugin(1), file->Plugin(2),       file->IconIndex()};
    }
};

QString pluginName(const iPCPtr &plugin)
{
    // A side without a plug-in shows an empty name.
    return plugin ? plugin->Properties().Name : QString();
}

} // namespace

frmElementProperties::frmElementProperties(QWidget *owner)
    : QDialog(owner)
    , m_tabMain(DialogLayout::named(new QTabBar, QStringLiteral("tabMain")))
    , m_txtRootInfo(pathBox("txtRootInfo"))
    , m_txtRelativePath(pathBox("txtRelativePath"))
    , m_txtSourcePath(pathBox("txtSourcePath"))
    , m_txtTargetPath(pathBox("txtTargetPath"))
    , m_lblIgnored(caption("lblIgnored", ""))
    , m_lblSourcePlugin(caption("lblSourcePlugin", ""))
    , m_lblTargetPlugin(caption("lblTargetPlugin", ""))
    , m_lblSourceFilesCount(caption("lblSourceFilesCount", ""))
    , m_lblSourceFileSize(caption("lblSourceFileSize", ""))
    , m_lblTargetFilesCount(caption("lblTargetFilesCount", ""))
    , m_lblTargetFileSize(caption("lblTargetFileSize", ""))
    , m_lblLastCompleteSync(caption("lblLastCompleteSync", ""))
    , m_lblLastPartialSync(caption("lblLastPartialSync", ""))
    , m_lblMatching(caption("lblMatching", ""))
    , m_lblUndefined(caption("lblUndefined", ""))
    , m_lblSourceSync(caption("lblSourceSync", ""))
    , m_lblSourceSyncUntagged(caption("lblSourceSyncUntagged", ""))
    , m_lblSourceOrphans(caption("lblSourceOrphans", ""))
    , m_lblSourceOverwrite(caption("lblSourceOverwrite", ""))
    , m_lblTargetSync(caption("lblTargetSync", ""))
    , m_lblTargetSyncUntagged(caption("lblTargetSyncUntagged", ""))
    , m_lblTargetOrphans(caption("lblTargetOrphans", ""))
    , m_lblTargetOverwrite(caption("lblTargetOverwrite", ""))
    , m_cmdCompare(
          DialogLayout::named(new QPushButton(QStringLiteral("&Compare")), QStringLiteral("cmdCompare")))
    , m_cmdClose(DialogLayout::named(new QPushButton(QStringLiteral("C&lose")), QStringLiteral("cmdClose")))
    , m_staMain(DialogLayout::named(new QStatusBar, QStringLiteral("staMain")))
{
    setObjectName(QStringLiteral("frmElementProperties"));
    // Each tab's data is a key equal to the Tag property of one page; showPage shows the page
    // whose Tag matches the current tab's key.
    m_tabMain->setDrawBase(false);
    m_tabMain->addTab(QStringLiteral(" General "));
    m_tabMain->setTabData(0, QStringLiteral("general"));
    m_tabMain->addTab(QStringLiteral(" Sync Info "));
    m_tabMain->setTabData(1, QStringLiteral("sync"));

    auto *general = new QWidget;
    auto *grid = new QGridLayout(general);
    grid->addWidget(m_txtRootInfo, 0, 0, 1, 4);
    grid->addWidget(m_txtRelativePath, 1, 0, 1, 4);
    grid->addWidget(caption("Label15", "Ignored items:"), 2, 0);
    grid->addWidget(m_lblIgnored, 2, 1);
    grid->addWidget(heading("Label3", "Source"), 3, 0);
    grid->addWidget(m_lblSourcePlugin, 3, 1, 1, 3);
    grid->addWidget(m_txtSourcePath, 4, 0, 1, 4);
    grid->addWidget(caption("Label2", "Files:"), 5, 0);
    grid->addWidget(m_lblSourceFilesCount, 5, 1);
    grid->addWidget(caption("Label1", "Size:"), 5, 2);
    grid->addWidget(m_lblSourceFileSize, 5, 3);
    grid->addWidget(heading("Label4", "Target"), 6, 0);
    grid->addWidget(m_lblTargetPlugin, 6, 1, 1, 3);
    grid->addWidget(m_txtTargetPath, 7, 0, 1, 4);
    grid->addWidget(caption("Label6", "Files:"), 8, 0);
    grid->addWidget(m_lblTargetFilesCount, 8, 1);
    grid->addWidget(caption("Label8", "Size:"), 8, 2);
    grid->addWidget(m_lblTargetFileSize, 8, 3);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *sync = new QWidget;
    auto *rows = new QGridLayout(sync);
    int row = 0;
    // addRow puts a caption and its value on the current row and moves to the next. Headings span
    // both columns and take a row of their own.
    const auto addRow = [&](QLabel *label, QLabel *value) {
        rows->addWidget(label, row, 0);
        rows->addWidget(value, row++, 1);
    };
    addRow(caption("Label7", "Last complete sync:"), m_lblLastCompleteSync);
    addRow(caption("Label5", "Last partial sync:"), m_lblLastPartialSync);
    addRow(caption("Label13", "Matching:"), m_lblMatching);
    addRow(caption("Label21", "Undefined:"), m_lblUndefined);
    rows->addWidget(heading("Label9", "Source to target"), row++, 0, 1, 2);
    addRow(caption("Label10", "Sync tagged:"), m_lblSourceSync);
    addRow(caption("Label14", "Sync untagged:"), m_lblSourceSyncUntagged);
    addRow(caption("Label18", "Orphans:"), m_lblSourceOrphans);
    addRow(caption("Label19", "Overwrite:"), m_lblSourceOverwrite);
    rows->addWidget(heading("Label16", "Target to source"), row++, 0, 1, 2);
    addRow(caption("Label17", "Sync tagged:"), m_lblTargetSync);
    addRow(caption("Label20", "Sync untagged:"), m_lblTargetSyncUntagged);
    addRow(caption("Label11", "Orphans:"), m_lblTargetOrphans);
    addRow(caption("Label12", "Overwrite:"), m_lblTargetOverwrite);
    rows->setRowStretch(row, 1);
    rows->setColumnStretch(1, 1);

    auto *pages = new QGridLayout;
    const QStringList keys{QStringLiteral("general"), QStringLiteral("sync")};
    // Both pages share cell 0,0 of one grid and are told apart only by visibility. A page's index
    // in m_fraProperties picks its object name and its Tag from keys, so keys must list the pages
    // in this order.
    for (QWidget *page : {general, sync}) {
        const int index = int(m_fraProperties.size());
        page->setObjectName(QStringLiteral("fraProperties_%1").arg(index));
        page->setProperty("Tag", keys[index]);
        pages->addWidget(page, 0, 0);
        m_fraProperties.append(page);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdCompare);
    buttons->addWidget(m_cmdClose);
    m_cmdClose->setDefault(true);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(11, 11, 11, 4);
    body->addWidget(m_tabMain);
    body->addLayout(pages, 1);
    body->addLayout(buttons);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(body);
    m_staMain->setSizeGripEnabled(false);
    frame->addWidget(m_staMain);
    QWidget::setTabOrder(m_tabMain, m_cmdCompare);
    QWidget::setTabOrder(m_cmdCompare, m_cmdClose);

    connect(m_tabMain, &QTabBar::currentChanged, this, &frmElementProperties::showPage);
    connect(m_cmdCompare, &QPushButton::clicked, this, &frmElementProperties::compare);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmElementProperties::reject);

    // 6840 by 6360 twips.
    resize(456, 424);
    // A failed localization is logged only when the engine interface exists; the window opens
    // either way.
    try {
        modLocEXE::LocalizeForm(this);
    } catch (const std::exception &error) {
        // The window works with its English texts.
        if (modMain::gInterface)
            modMain::gInterface->LogMessage(Error::describe(error), LogErrors);
    }
    KeyLetters::keep(this);
    // Called once here so that only the General page is visible before Init runs.
    showPage();
}

frmElementProperties::~frmElementProperties() = default;

QString frmElementProperties::syncDateText(DateTime date)
{
    // A date in 2000 or earlier counts as no sync and shows as --; later dates use the system
    // locale's short format.
    if (date.year() <= 2000)
        return QStringLiteral("--");
    return QLocale::system().toString(date.toQDateTime(), QLocale::ShortFormat);
}

void frmElementProperties::Init(const std::shared_ptr<cSelection> &selection)
{
    Selection = selection;
    // A null selection or null lists count as 0. That leads to the selection branch with nothing
    // found: no icon, empty paths and -- dates.
    const qsizetype folders = selection && selection->Folders ? selection->Folders->count() : 0;
    const qsizetype files = selection && selection->Files ? selection->Files->count() : 0;
    Shown shown;
    if (folders == 1 && files == 0) {
        setWindowTitle(modMain::Localized(QStringLiteral("Folder properties")));
        // The lists are read from index 1; item(1) is the single element here.
        shown = Shown::of(selection->Folders->item(1).get());
    } else if (files == 1 && folders == 0) {
        setWindowTitle(modMain::Localized(QStringLiteral("File properties")));
        shown = Shown::of(selection->Files->item(1).get());
    } else {
        setWindowTitle(modMain::Localized(QStringLiteral("Selection properties")));
        // A root folder has no parent: its own root is all there is to show.
        cFolder *parent = folders ? selection->Folders->item(1)->ParentFolder
                          : files ? selection->Files->item(1)->ParentFolder
                                  : nullptr;
        shown = Shown::of(parent);
        if (!shown.root)
            shown.root = folders ? selection->Folders->item(1)->Root
                         : files ? selection->Files->item(1)->Root()
                                 : nullptr;
    }

    // The icon is set only when the index gives one; otherwise the window keeps its current icon.
    const QIcon icon = ViewPictures::MakeViewPictures()->IconAt(shown.iconIndex);
    if (!icon.isNull())
        setWindowIcon(icon);
    if (shown.root) {
        m_txtRootInfo->setText(modMain::Localized(QStringLiteral("Root: %1   (ID: %2)"),
                                                  {shown.root->DisplayName(), shown.root->ID}));
        // Both dates come from the root, so a folder, a file or a selection in the same root shows
        // the same dates.
        m_lblLastCompleteSync->setText(syncDateText(shown.root->LastCompleteSync));
        m_lblLastPartialSync->setText(syncDateText(shown.root->LastPartialSync));
    } else {
        m_lblLastCompleteSync->setText(QStringLiteral("--"));
        m_lblLastPartialSync->setText(QStringLiteral("--"));
    }
    if (modMain::gInterface && selection)
        m_txtRelativePath->setText(
            modMain::gInterface->GetSelectionSummary(selection->Files.get(), selection->Folders.get()));
    m_lblSourcePlugin->setText(pluginName(shown.source));
    m_lblTargetPlugin->setText(pluginName(shown.target));
    m_txtSourcePath->setText(ShownPath::of(shown.sourcePath));
    m_txtTargetPath->setText(ShownPath::of(shown.targetPath));
    // Each box shows the start of its text, and its tooltip is fitted to the new text.
    for (QLineEdit *box : {m_txtRootInfo, m_txtRelativePath, m_txtSourcePath, m_txtTargetPath}) {
        box->setCursorPosition(0);
        DialogLayout::fitTooltip(box);
    }
    // The statistics come from states loaded without forcing a reload, and the tab goes back to
    // General.
    UpdateStatistics(false);
    m_tabMain->setCurrentIndex(0);
    showPage();
}

QString frmElementProperties::sizeText(qint64 size)
{
    // In the user's size format.
    return modMain::gInterface ? modMain::gInterface->GetDisplaySize(double(size), -1)
                               : QString::number(size);
}

QString frmElementProperties::countText(qint32 count, qint64 size)
{
    // Gives the count followed by the formatted size in brackets, e.g. count 12 gives "12 (" +
    // sizeText(size) + ")".
    return QString::number(count) + QStringLiteral(" (") + sizeText(size) + u')';
}

void frmElementProperties::UpdateStatistics(bool forceLoad)
{
    // Without a selection, or when GetState returns false, the labels keep their earlier values.
    if (!Selection || !Selection->GetState(true, forceLoad))
        return;
    // Ignored items, matching and undefined come from the source state only; the rows for each
    // direction use that side's state.
    const CFolderState &source = *Selection->SourceState;
    const CFolderState &target = *Selection->TargetState;
    m_lblIgnored->setText(QString::number(source.IgnoredItems));
    m_lblSourceFilesCount->setText(QString::number(source.FilesCount));
    m_lblTargetFilesCount->setText(QString::number(target.FilesCount));
    m_lblSourceFileSize->setText(sizeText(source.FilesSize));
    m_lblTargetFileSize->setText(sizeText(target.FilesSize));
    m_lblMatching->setText(countText(source.MatchingCount, source.MatchingSize));
    m_lblUndefined->setText(countText(source.UndefinedFilesCount, source.UndefinedFilesSize));
    m_lblSourceSync->setText(countText(source.SyncFilesCount, source.SyncFilesSize));
    m_lblSourceSyncUntagged->setText(countText(source.UntaggedSyncFilesCount, source.UntaggedSyncFilesSize));
    m_lblSourceOrphans->setText(countText(source.OrphanFilesCount, source.OrphanFilesSize));
    m_lblSourceOverwrite->setText(countText(source.OverwriteFilesCount, source.OverwriteFilesSize));
    m_lblTargetSync->setText(countText(target.SyncFilesCount, target.SyncFilesSize));
    m_lblTargetSyncUntagged->setText(countText(target.UntaggedSyncFilesCount, target.UntaggedSyncFilesSize));
    m_lblTargetOrphans->setText(countText(target.OrphanFilesCount, target.OrphanFilesSize));
    m_lblTargetOverwrite->setText(countText(target.OverwriteFilesCount, target.OverwriteFilesSize));
}

void frmElementProperties::compare()
{
    // A call during a running load returns at once.
    if (m_loading)
        return;
    m_loading = true;
    m_cmdCompare->setEnabled(false);
    m_staMain->showMessage(modMain::Localized(QStringLiteral("Comparing...")));
    // A failed load is logged and never reaches the caller; the button and the status line are
    // restored either way.
    try {
        UpdateStatistics(true);
    } catch (const std::exception &error) {
        if (modMain::gInterface)
            modMain::gInterface->LogMessage(Error::describe(error), LogErrors);
    }
    m_staMain->clearMessage();
    m_cmdCompare->setEnabled(true);
    m_loading = false;
    // A close asked for during the load is carried out here, after m_loading is cleared, so the
    // next close goes through.
    if (m_closeAfterLoad)
        hide();
}

void frmElementProperties::showPage()
{
    const QVariant key = m_tabMain->tabData(m_tabMain->currentIndex());
    // Exactly the pages whose Tag equals the current tab's key are visible; with no current tab
    // the key is invalid.
    for (QWidget *page : m_fraProperties)
        page->setVisible(page->property("Tag") == key);
}

void frmElementProperties::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    for (QLineEdit *box : {m_txtRootInfo, m_txtRelativePath, m_txtSourcePath, m_txtTargetPath})
        DialogLayout::fitTooltip(box);
}

bool frmElementProperties::deferClose()
{
    // Returns false when no load is running, and the caller closes at once. During a load it
    // returns true and the close is carried out by compare.
    if (!m_loading)
        return false;
    // The listing stops at its next folder; the window goes when it has returned.
    m_closeAfterLoad = true;
    // Only the source state is told to cancel.
    if (Selection && Selection->SourceState)
        Selection->SourceState->CancelLoad = true;
    return true;
}

void frmElementProperties::closeEvent(QCloseEvent *event)
{
    // A close during a load is ignored here and happens when compare finishes.
    if (deferClose())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmElementProperties::reject()
{
    // Escape and Close follow the same rule as the close box.
    if (!deferClose())
        QDialog::reject();
}

} // namespace zaltor
