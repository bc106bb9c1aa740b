/*
 * The translation editor, to be set up with Initialize after construction. It lists every key of a
 * key list file with its text in the loaded language table. The table lives in Localizer, a
 * cLocalization that loads, edits and saves language files. Choosing a language in the combo first
 * asks about unsaved changes, then loads that table and rewrites the translation column. Edits in
 * the target box go straight into the table. SaveLanguage and SaveLanguageAs write it to a file,
 * and done and languageChosen ask before unsaved work is lost. Keys the table holds but the key
 * list lacks can be shown as extra rows, marked with UnusedRole.
 */
#include "app/settings/frmTranslation.h"

#include "app/controls/CommonDialogs.h"
#include "app/program/DialogLayout.h"
#include "app/program/LanguageFiles.h"
#include "app/program/modMain.h"
#include "app/settings/KeyListFile.h"
#include "contract/Enumerations.h"
#include "engine/storage/cLocalization.h"
#include "engine/windows/KeyLetters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace zaltor {

namespace {

// Set on the text item of a row that appendRow adds for a key the key list lacks; removeUnusedRows
// and removeContextItem read it to tell such rows from the key list's own.
constexpr int UnusedRole = Qt::UserRole + 1;

// Adds a menu item with the text and gives it the object name, returning the action so the caller
// can connect or change it.
QAction *action(QMenu *menu, const char *name, const QString &text)
{
    return DialogLayout::named(menu->addAction(text), name);
}

} // namespace

// Builds the menus, lists, boxes and settings frame; parentless widgets get their parent through
// the layouts and the splitter. No file is read until Initialize.
frmTranslation::frmTranslation(QWidget *owner)
    : QDialog(owner)
    , Localizer(std::make_shared<cLocalization>())
    , m_keys(new QStandardItemModel(0, 3, this))
    , m_info(new QStandardItemModel(0, 1, this))
    , m_lvwMain(DialogLayout::named(new QTreeView, "lvwMain"))
    , m_lvwInfo(DialogLayout::named(new QTreeView, "lvwInfo"))
    , m_txtSource(DialogLayout::named(new QPlainTextEdit, "txtSource"))
    , m_txtTarget(DialogLayout::named(new QPlainTextEdit, "txtTarget"))
    , m_cboLanguages(DialogLayout::named(new QComboBox, "cboLanguages"))
    , m_fraSettings(DialogLayout::named(new QGroupBox(QStringLiteral("Translation Settings")), "fraSettings"))
    , m_cboCharSet(DialogLayout::named(new QComboBox, "cboCharSet"))
    , m_chkRightToLeft(DialogLayout::named(new QCheckBox(QStringLiteral("Right to Left")), "chkRightToLeft"))
    , m_chkSetLVCharSet(
          DialogLayout::named(new QCheckBox(QStringLiteral("Set List View Charset")), "chkSetLVCharSet"))
    , m_staMain(DialogLayout::named(new QStatusBar, "staMain"))
    , m_mnuContext(DialogLayout::named(new QMenu(QStringLiteral("Context"), this), "mnuContext"))
{
    setObjectName(QStringLiteral("frmTranslation"));
    setWindowTitle(QStringLiteral("Translation"));
    // ChooseSaveFile is a member so it can be replaced; by default it opens a save dialog in the
    // folder, filtered on the extension. An empty result counts as cancelled in SaveLanguageAs.
    ChooseSaveFile = [this](const QString &folder, const QString &extension) {
        CommonDialogs dialogs;
        dialogs.mobjCommonDialog = this;
        return dialogs.GetSaveFile(folder + u'/', QStringLiteral("Save language file"),
                                   QStringLiteral("Language file|*.%1|All files|*").arg(extension));
    };
    // Errors of the table go to the status bar and out through this dialog's own OnError signal.
    connect(Localizer.get(), &cLocalization::OnError, this, &frmTranslation::error);

    auto *menuBar = new QMenuBar;
    QMenu *file = DialogLayout::named(menuBar->addMenu(QStringLiteral("&File")), "mnuFile");
    connect(action(file, "mnuNewLanguage", QStringLiteral("&New language...")), &QAction::triggered, this,
            &frmTranslation::NewLanguage);
    connect(action(file, "mnuSaveLanguage", QStringLiteral("&Save language file")), &QAction::triggered, this,
            &frmTranslation::SaveLanguage);
    connect(action(file, "mnuSaveLanguageAs", QStringLiteral("Save language file &as...")),
            &QAction::triggered, this, &frmTranslation::SaveLanguageAs);
    file->addSeparator();
    // Left disabled and connected to no slot.
    action(file, "mnuOpenTranslation", QStringLiteral("&Open translation file..."))->setEnabled(false);
    QMenu *options = DialogLayout::named(menuBar->addMenu(QStringLiteral("&Options")), "mnuOptions");
    m_mnuShowUnused = action(options, "mnuShowUnused", QStringLiteral("&Show unused entries"));
    m_mnuShowUnused->setCheckable(true);
    // ShowUnused decides by m_unusedShown, not by the tick the click has just set.
    connect(m_mnuShowUnused, &QAction::triggered, this, &frmTranslation::ShowUnused);
    connect(action(options, "mnuClearUnused", QStringLiteral("&Clear unused entries")), &QAction::triggered,
            this, &frmTranslation::ClearUnused);
    connect(action(m_mnuContext, "mnuContextRemove", QStringLiteral("&Remove")), &QAction::triggered, this,
            &frmTranslation::removeContextItem);

    m_keys->setHorizontalHeaderLabels(
        {QStringLiteral("Text"), QStringLiteral("Translation"), QStringLiteral("Info")});
    m_lvwMain->setModel(m_keys);
    m_lvwMain->setRootIsDecorated(false);
    m_lvwMain->setUniformRowHeights(true);
    m_lvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvwMain->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lvwMain->header()->setSectionsClickable(true);
    m_lvwMain->header()->setSortIndicatorShown(true);
    // Section -1 shows no sort arrow until a header is clicked.
    m_lvwMain->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_lvwMain->setColumnWidth(0, 260);
    m_lvwMain->setColumnWidth(1, 260);
    connect(m_lvwMain->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Every click sorts ascending.
        m_keys->sort(column, Qt::AscendingOrder);
        m_lvwMain->header()->setSortIndicator(column, Qt::AscendingOrder);
    });
    // A click on a row, or the keys that move to it.
    connect(m_lvwMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) { showRow(index.row()); });
    // The menu only comes up over a row. m_contextRow keeps that row for removeContextItem, since
    // the triggered action carries no index.
    connect(m_lvwMain, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_lvwMain->indexAt(point);
        m_contextRow = index.isValid() ? index.row() : -1;
        if (m_contextRow >= 0)
            m_mnuContext->popup(m_lvwMain->viewport()->mapToGlobal(point));
    });

    m_info->setHorizontalHeaderLabels({QStringLiteral("Info")});
    m_lvwInfo->setModel(m_info);
    m_lvwInfo->setRootIsDecorated(false);
    m_lvwInfo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvwInfo->setMouseTracking(true);
    // Hovering an info row shows its whole text as tooltip, for rows wider than the column.
    connect(m_lvwInfo, &QTreeView::entered, this,
            [this](const QModelIndex &index) { m_lvwInfo->setToolTip(index.data().toString()); });

    m_txtSource->setReadOnly(true);
    m_txtSource->setTabChangesFocus(true);
    m_txtTarget->setTabChangesFocus(true);
    // Three text lines high plus 12 pixels for frame and margins.
    m_txtSource->setFixedHeight(m_txtSource->fontMetrics().lineSpacing() * 3 + 12);
    m_txtTarget->setFixedHeight(m_txtTarget->fontMetrics().lineSpacing() * 3 + 12);
    // eventFilter lets Up and Down typed in the target box walk the key list.
    m_txtTarget->installEventFilter(this);
    connect(m_txtTarget, &QPlainTextEdit::textChanged, this, &frmTranslation::targetEdited);

    connect(m_cboLanguages, &QComboBox::activated, this, &frmTranslation::languageChosen);
    connect(m_cboCharSet, &QComboBox::currentIndexChanged, this, &frmTranslation::charSetChosen);
    // Nothing in this dialog enables it.
    m_chkRightToLeft->setEnabled(false);
    m_chkSetLVCharSet->setChecked(true);
    // A click re-selects the table's charset and redisplays the current row; the box's checked
    // state is not read here.
    connect(m_chkSetLVCharSet, &QCheckBox::clicked, this, &frmTranslation::SetLanguageSettings);
    auto *settings = new QGridLayout(m_fraSettings);
    auto *charSet = DialogLayout::named(new QLabel(QStringLiteral("Charset")), "Label2");
    charSet->setBuddy(m_cboCharSet);
    settings->addWidget(charSet, 0, 0);
    settings->addWidget(m_cboCharSet, 0, 1);
    settings->addWidget(m_chkRightToLeft, 1, 0, 1, 2);
    settings->addWidget(m_chkSetLVCharSet, 2, 0, 1, 2);
    settings->setColumnStretch(1, 1);

    auto *left = new QWidget;
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(m_lvwMain, 1);
    leftColumn->addSpacing(5);
    leftColumn->addWidget(m_txtSource);
    leftColumn->addWidget(m_txtTarget);
    auto *right = new QWidget;
    auto *rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(m_cboLanguages);
    rightColumn->addWidget(m_lvwInfo, 1);
    rightColumn->addWidget(m_fraSettings);
    auto *splitter = DialogLayout::named(new QSplitter, "lblSplitter");
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setMenuBar(menuBar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(splitter);
    column->addLayout(body, 1);
    column->addWidget(m_staMain);
    resize(820, 540);
    KeyLetters::keep(this);
    // Set after the dialog's resize, so the 540 and 270 split the width the dialog has.
    splitter->setSizes({540, 270});
}

frmTranslation::~frmTranslation() = default;

// A missing key file only reports the error; nothing is set or loaded. The order counts: the
// folders must be known before the languages are listed. The combo's language is loaded before the
// key rows, whose translations come from the table. The charsets come last, so the table's own
// charset can be chosen among them.
void frmTranslation::Initialize(const QString &keyFile, const QString &extension)
{
    if (!QFileInfo::exists(keyFile)) {
        error(QStringLiteral("The specified translation file couldn't be found\r\n") + keyFile);
        return;
    }
    KeyFile = keyFile;
    Extension = extension;
    LanguageFolder = QFileInfo(keyFile).absolutePath();
    // A user folder set before is kept.
    if (UserLanguageFolder.isEmpty())
        UserLanguageFolder = LanguageFiles::UserLanguages();
    fillLanguageList();
    languageChosen(m_cboLanguages->currentIndex());
    loadKeyFile();
    Localizer->LoadCharSets();
    // Filled under m_filling, so charSetChosen does not write each added item's number into the
    // table.
    m_filling = true;
    m_cboCharSet->clear();
    const Dictionary<qint32> &charSets = Localizer->CharSets();
    for (const QString &name : charSets.keys())
        m_cboCharSet->addItem(name, charSets.item(name));
    m_filling = false;
    SetLanguageSettings();
}

// Rebuilds the key rows and KeyInfo from the key file, with each row's translation taken from the
// table loaded now.
void frmTranslation::loadKeyFile()
{
    m_keys->removeRows(0, m_keys->rowCount());
    KeyInfo.clear();
    const QString text = Localizer->ReadTextFileU(KeyFile, -1);
    for (const KeyListFile::Entry &entry : KeyListFile::parse(text)) {
        KeyInfo.insert(entry.Key, entry.Info);
        appendRow(entry.Key, false);
    }
    if (selectedRow() >= 0)
        showRow(selectedRow());
    showCount();
}

// The translation column is read from the current table; the text item is returned.
QStandardItem *frmTranslation::appendRow(const QString &key, bool unused)
{
    auto *text = new QStandardItem(key);
    auto *translation = new QStandardItem(Localizer->ItemA(key));
    auto *info = new QStandardItem;
    if (unused) {
        // Dark red: the key list no longer has these texts.
        for (QStandardItem *item : {text, translation, info})
            item->setForeground(QColor(153, 0, 0));
        text->setData(true, UnusedRole);
    }
    m_keys->appendRow({text, translation, info});
    return text;
}

void frmTranslation::showCount()
{
    m_staMain->showMessage(QString::number(m_keys->rowCount()) + QStringLiteral(" keys"));
}

void frmTranslation::fillLanguageList()
{
    // Collects the language files of the program's and the user's folder into the table's language
    // list.
    LanguageFiles::ListFiles(*Localizer, {LanguageFolder, UserLanguageFolder});
    m_filling = true;
    m_cboLanguages->clear();
    // Entry 0 stands for an empty new table, so combo index i is language i - 1 of Languages().
    m_cboLanguages->addItem(QStringLiteral("- New file -"));
    m_cboLanguages->addItems(Localizer->Languages());
    showTableLanguage();
    m_filling = false;
}

// A table without a language, or whose language the combo lacks (findText gives -1), shows entry
// 0, "- New file -".
void frmTranslation::showTableLanguage()
{
    // The list shows the language the table holds, so typed texts are never taken for another's.
    const int shown = Localizer->Language().isEmpty() ? 0 : m_cboLanguages->findText(Localizer->Language());
    m_cboLanguages->setCurrentIndex(std::max(shown, 0));
}

// Loads the chosen table. The name is read before CheckSaveChanges, because saving refills the
// combo and index may then point at another language.
void frmTranslation::languageChosen(int index)
{
    const QString chosen = index > 0 ? m_cboLanguages->itemText(index) : QString();
    // Cancelled: the combo goes back to the language still loaded.
    if (!CheckSaveChanges()) {
        showTableLanguage();
        return;
    }
    // Unused rows belong to the old table, so they are taken out and the menu tick cleared before
    // loading.
    if (m_unusedShown)
        ShowUnused();
    if (chosen.isEmpty())
        Localizer->ClearTranslation();
    else
        Localizer->Load(chosen);
    m_tableFile = Localizer->CurrentFile();
    // True when the file lies in the program's language folder; for example, a LanguageFolder of
    // /opt/app/lang and a table file of /opt/app/lang/de.lng give true.
    m_programFile = !m_tableFile.isEmpty() &&
                    QFileInfo(m_tableFile).absolutePath() == QFileInfo(LanguageFolder).absoluteFilePath();
    showTableLanguage();
    // Disabled while every row's translation is rewritten from the new table.
    m_lvwMain->setEnabled(false);
    for (int row = 0; row < m_keys->rowCount(); ++row)
        m_keys->item(row, 1)->setText(Localizer->ItemA(m_keys->item(row, 0)->text()));
    m_lvwMain->setEnabled(true);
    SetLanguageSettings();
    // Loading is no user edit, so the changed flag is cleared last.
    Localizer->Changed = false;
}

// Chooses the combo item whose number equals the table's charset; if none matches, the combo keeps
// its choice. Then it redisplays the selected row.
void frmTranslation::SetLanguageSettings()
{
    for (int i = 0; i < m_cboCharSet->count(); ++i)
        if (m_cboCharSet->itemData(i).toInt() == Localizer->CharSet()) {
            m_cboCharSet->setCurrentIndex(i);
            break;
        }
    if (selectedRow() >= 0)
        showRow(selectedRow());
}

void frmTranslation::charSetChosen(int index)
{
    // Qt's fonts carry no character set; the number is kept for the language file.
    if (!m_filling && index >= 0)
        Localizer->setCharSet(m_cboCharSet->itemData(index).toInt());
}

// An out-of-range row is ignored. The boxes are filled under m_filling so targetEdited does not
// write the shown text back as an edit.
void frmTranslation::showRow(int row)
{
    if (row < 0 || row >= m_keys->rowCount())
        return;
    const QString key = m_keys->item(row, 0)->text();
    m_info->removeRows(0, m_info->rowCount());
    for (const QString &info : KeyListFile::infoRows(KeyInfo.value(key)))
        m_info->appendRow(new QStandardItem(info));
    m_lvwMain->scrollTo(m_keys->index(row, 0));
    m_filling = true;
    m_txtSource->setPlainText(key);
    m_txtTarget->setPlainText(Localizer->ItemA(key));
    m_filling = false;
}

// The key is taken from the source box. Line breaks are stored as CR LF, and text equal to the
// stored one writes nothing, so showing a row does not mark the table changed.
void frmTranslation::targetEdited()
{
    if (m_filling)
        return;
    const QString key = m_txtSource->toPlainText();
    QString text = m_txtTarget->toPlainText();
    text.replace(u'\n', QStringLiteral("\r\n"));
    if (text == Localizer->ItemA(key))
        return;
    Localizer->setItemA(key, text);
    if (const int row = selectedRow(); row >= 0)
        m_keys->item(row, 1)->setText(m_txtTarget->toPlainText());
}

// With no row selected, any key selects the first row. Up and Down move one row within bounds. The
// key is not consumed, so the box still handles it too.
bool frmTranslation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtTarget && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int row = selectedRow();
        if (row < 0) {
            if (m_keys->rowCount() > 0) {
                selectRow(0);
                showRow(0);
            }
        } else if (key == Qt::Key_Up && row > 0) {
            selectRow(row - 1);
            showRow(row - 1);
        } else if (key == Qt::Key_Down && row + 1 < m_keys->rowCount()) {
            selectRow(row + 1);
            showRow(row + 1);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The first selected row, or -1 when none is; the list allows only one.
int frmTranslation::selectedRow() const
{
    const QModelIndexList rows = m_lvwMain->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmTranslation::selectRow(int row)
{
    m_lvwMain->selectionModel()->setCurrentIndex(m_keys->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
}

// Answer 0 is the one that saves, and goes on only if that save was neither cancelled nor failed.
// Answer 1 goes on without saving, and any other answer stops.
bool frmTranslation::goesOn(qint32 answer, bool saveCancelled, bool saveFailed)
{
    switch (answer) {
    case 0:
        return !saveCancelled && !saveFailed;
    case 1:
        return true;
    default:
        return false;
    }
}

// An unchanged table goes on without asking. SaveFailed is cleared before saving so an earlier
// failure is not counted again.
bool frmTranslation::CheckSaveChanges()
{
    if (!Localizer->Changed)
        return true;
    const qint32 answer = modMain::ShowMessageBox(
        QStringLiteral("Do you want to save the translation changes?"),
        MessageBoxQuestion | MessageBoxYes | MessageBoxNo | MessageBoxCancel, windowTitle());
    bool cancelled = false;
    if (answer == 0) {
        SaveFailed = false;
        cancelled = !SaveLanguage();
    }
    return goesOn(answer, cancelled, SaveFailed);
}

// Returns false only when the Save As dialog was cancelled. A write that fails still returns true,
// with SaveFailed set.
bool frmTranslation::SaveLanguage()
{
    // A copy saved elsewhere under a listed language's name is written again, not that language.
    if (m_tableFile.isEmpty() || !QFileInfo::exists(m_tableFile))
        return SaveLanguageAs();
    // A language of the program's folder is saved as the user's own, which stands for it.
    if (m_programFile) {
        // For example, a table at /opt/app/lang/de.lng is written as UserLanguageFolder/de.lng,
        // which is kept as the table's file from then on.
        QDir().mkpath(UserLanguageFolder);
        m_tableFile = UserLanguageFolder + u'/' + QFileInfo(m_tableFile).fileName();
        m_programFile = false;
    }
    SaveFailed = !Localizer->Save(m_tableFile);
    // Relisted so a newly written file shows in the combo, which then shows the table's language
    // again.
    fillLanguageList();
    return true;
}

bool frmTranslation::SaveLanguageAs()
{
    // Without a given extension, lng is offered.
    const QString extension = Extension.isEmpty() ? QStringLiteral("lng") : Extension;
    QDir().mkpath(UserLanguageFolder);
    const QString path = ChooseSaveFile(UserLanguageFolder, extension);
    if (path.isEmpty())
        return false;
    SaveFailed = !Localizer->Save(path);
    // After a failed write the table keeps its former file.
    if (!SaveFailed) {
        m_tableFile = path;
        m_programFile = false;
    }
    fillLanguageList();
    return true;
}

void frmTranslation::NewLanguage()
{
    // Shows "- New file -" and loads an empty table, after the question about unsaved changes;
    // cancelled, the combo goes back.
    m_cboLanguages->setCurrentIndex(0);
    languageChosen(0);
}

void frmTranslation::removeUnusedRows()
{
    // Runs bottom-up so a removal does not shift rows still to be visited.
    for (int row = m_keys->rowCount() - 1; row >= 0; --row)
        if (m_keys->item(row, 0)->data(UnusedRole).toBool())
            m_keys->removeRow(row);
}

void frmTranslation::ShowUnused()
{
    // The menu item has ticked itself already when it was clicked; what the list shows counts.
    const bool shown = m_unusedShown;
    if (shown) {
        removeUnusedRows();
    } else {
        // Only keys of the table that the key list lacks, empty keys left out, each added as a
        // dark red row.
        for (const QString &key : Localizer->Keys())
            if (!key.isEmpty() && !KeyInfo.contains(key))
                appendRow(key, true);
    }
    m_unusedShown = !shown;
    m_mnuShowUnused->setChecked(m_unusedShown);
}

void frmTranslation::ClearUnused()
{
    if (QMessageBox::question(this, windowTitle(),
                              QStringLiteral("Do really want to remove all unused entries?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Every key of the table the key list lacks gets an empty text; shown unused rows are then
    // taken out of the list.
    for (const QString &key : Localizer->Keys())
        if (!KeyInfo.contains(key))
            Localizer->setItemA(key, QString());
    if (m_unusedShown)
        removeUnusedRows();
}

// Empties the right-clicked key's text in the table. An unused row disappears; a key list row
// stays, with an empty translation.
void frmTranslation::removeContextItem()
{
    if (m_contextRow < 0 || m_contextRow >= m_keys->rowCount())
        return;
    Localizer->setItemA(m_keys->item(m_contextRow, 0)->text(), QString());
    if (m_keys->item(m_contextRow, 0)->data(UnusedRole).toBool())
        m_keys->removeRow(m_contextRow);
    else
        m_keys->item(m_contextRow, 1)->setText(QString());
    m_contextRow = -1;
}

// Accept, reject and the close box all pass through here; a cancelled question keeps the dialog
// open.
void frmTranslation::done(int result)
{
    // However it closes, unsaved work is asked about first.
    if (!CheckSaveChanges())
        return;
    QDialog::done(result);
}

// Shows the message on the status bar and passes it on to listeners of OnError.
void frmTranslation::error(const QString &message)
{
    m_staMain->showMessage(message);
    emit OnError(message);
}

} // namespace zaltor
