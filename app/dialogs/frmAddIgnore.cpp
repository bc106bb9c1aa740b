/*
 * Builds the add-to-ignore dialog and turns its choices into ignore entries. Init binds an
 * optional selection. updateControls keeps OK and the side boxes in step with the text and the
 * chosen kind. confirm checks the input with AddIgnoreRules, stores Element and IgnoreType, and,
 * unless ListMode is set, adds the entries to the engine's ignore lists, either the one typed
 * entry or the entries derived from the selection. Canceled records which of confirm or reject
 * closed the dialog.
 */
#include "app/dialogs/frmAddIgnore.h"

#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/AddIgnoreRules.h"
#include "app/program/DialogLayout.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/model/cIgnore.h"
#include "engine/model/cInterface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zaltor {

frmAddIgnore::frmAddIgnore(QWidget *owner)
    : QDialog(owner)
    , m_optRelativePath(new QRadioButton(QStringLiteral("&Relative Path")))
    , m_optName(new QRadioButton(QStringLiteral("&Name")))
    , m_optPattern(new QRadioButton(QStringLiteral("&Pattern")))
    , m_optAbsolutePath(new QRadioButton(QStringLiteral("&Absolute Path")))
    , m_txtElement(new QLineEdit)
    , m_chkFromSource(new QCheckBox(QStringLiteral("From &Source")))
    , m_chkFromTarget(new QCheckBox(QStringLiteral("From &Target")))
    , m_cmdOK(new QPushButton(QStringLiteral("OK")))
    , m_cmdCancel(new QPushButton(QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("frmAddIgnore"));
    setWindowTitle(QStringLiteral("Add ignore element..."));
    auto *frame = new SmartFrame;
    frame->setObjectName(QStringLiteral("SmartFrame1"));
    frame->setCaption(QStringLiteral("Add ignore element..."));
    m_optRelativePath->setObjectName(QStringLiteral("optRelativePath"));
    m_optName->setObjectName(QStringLiteral("optName"));
    m_optName->setToolTip(QStringLiteral("All files and folders with the specified name will be ignored"));
    m_optPattern->setObjectName(QStringLiteral("optPattern"));
    m_optPattern->setToolTip(QStringLiteral(
        "All files and folders containing the specified pattern in their name will be ignored"));
    m_optAbsolutePath->setObjectName(QStringLiteral("optAbsolutePath"));
    m_optAbsolutePath->setToolTip(
        QStringLiteral("Only files and folders with the specified relative path will be ignored"));
    // Relative path is the kind chosen when the dialog opens.
    m_optRelativePath->setChecked(true);
    m_txtElement->setObjectName(QStringLiteral("txtElement"));
    m_txtElement->setToolTip(QStringLiteral("A relative path always begins with a slash, e.g. /Recycled"));
    m_chkFromSource->setObjectName(QStringLiteral("chkFromSource"));
    m_chkFromTarget->setObjectName(QStringLiteral("chkFromTarget"));

    QGridLayout *grid = DialogLayout::frameGrid(frame);
    grid->addWidget(m_optRelativePath, 0, 0);
    grid->addWidget(m_optName, 0, 1);
    grid->addWidget(m_optPattern, 0, 2);
    grid->addWidget(m_optAbsolutePath, 0, 3);
    grid->addWidget(m_txtElement, 1, 0, 1, 4);
    grid->addWidget(m_chkFromSource, 2, 0);
    grid->addWidget(m_chkFromTarget, 2, 1);

    for (QRadioButton *option : {m_optRelativePath, m_optName, m_optPattern, m_optAbsolutePath})
        connect(option, &QRadioButton::toggled, this, &frmAddIgnore::updateControls);
    connect(m_txtElement, &QLineEdit::textChanged, this, &frmAddIgnore::updateControls);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAddIgnore::confirm);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmAddIgnore::reject);
    DialogLayout::build(this, new QLabel, frame, {m_cmdOK, m_cmdCancel}, nullptr,
                        DialogLayout::helpButton(this));
    setTabOrder(m_optAbsolutePath, m_txtElement);
    setTabOrder(m_txtElement, m_chkFromSource);
    setTabOrder(m_chkFromSource, m_chkFromTarget);
    setTabOrder(m_chkFromTarget, m_cmdOK);
    m_txtElement->setFocus();
    modMain::PrepareForm(this, QStringLiteral("folderinfo"));
    resize(460, sizeHint().height());
    // Runs once here so the dialog opens with OK disabled, since the text starts empty, and with
    // the side boxes off, since relative path is checked.
    updateControls();
}

void frmAddIgnore::Init(const cFolder::FolderList *folders, const cFolder::FileList *files)
{
    // Clears any earlier selection so that calling Init again does not mix two selections.
    Folders.reset();
    Files.reset();
    if (folders)
        Folders = *folders;
    if (files)
        Files = *files;
    // Without folders the dialog stays in typed mode with every control enabled.
    if (!Folders)
        return;
    // Entries are derived from the selection; a pattern can't be.
    m_optPattern->setEnabled(false);
    m_txtElement->setEnabled(false);
    // The text only summarizes the selection; with no engine it stays empty, which keeps OK
    // disabled.
    if (modMain::gInterface)
        m_txtElement->setText(modMain::gInterface->GetSelectionSummary(Files ? &*Files : nullptr, &*Folders));
    // Shows the start of a long summary rather than its end.
    m_txtElement->setCursorPosition(0);
}

qint32 frmAddIgnore::kind() const
{
    if (m_optName->isChecked())
        return IgnoreName;
    if (m_optPattern->isChecked())
        return IgnorePattern;
    if (m_optAbsolutePath->isChecked())
        return IgnoreAbsolutePath;
    // Also the result when no option is checked.
    return IgnoreRelativePath;
}

void frmAddIgnore::updateControls()
{
    m_cmdOK->setEnabled(!m_txtElement->text().isEmpty());
    const bool absolute = m_optAbsolutePath->isChecked();
    // The side boxes apply only to absolute paths.
    m_chkFromSource->setEnabled(absolute);
    m_chkFromTarget->setEnabled(absolute);
}

void frmAddIgnore::confirm()
{
    const qint32 type = kind();
    const QString text = m_txtElement->text();
    const QString refusal =
        AddIgnoreRules::refusal(type, text, m_chkFromSource->isChecked(), m_chkFromTarget->isChecked());
    if (!refusal.isEmpty()) {
        modMain::ShowMessageBox(modMain::Localized(refusal), MessageBoxAlert, windowTitle());
        // For an absolute path the focus goes to the From Source box, otherwise to the text.
        if (type == IgnoreAbsolutePath)
            m_chkFromSource->setFocus();
        else
            m_txtElement->setFocus();
        return;
    }
    Element = AddIgnoreRules::storedEntry(type, text);
    IgnoreType = type;
    // In ListMode, or without an engine or ignore lists, only Element and IgnoreType are set for
    // the caller to read.
    if (!ListMode && modMain::gInterface && modMain::gInterface->Ignore) {
        cIgnore &ignore = *modMain::gInterface->Ignore;
        Dictionary<QString> entries(KeyCompare::Text);
        if (!Folders) {
            QString entry = Element;
            // A typed pattern is converted with cIgnore::GetPattern before it is stored; other
            // kinds are stored as typed.
            entries.add(type == IgnorePattern ? cIgnore::GetPattern(entry) : entry, QString());
        } else {
            // For a selection the entries come from the selected folders and files, for the kind
            // and the sides that are checked.
            entries = ignore.GetElementsFromSelection(
                &*Folders, Files ? &*Files : nullptr, type,
                AddIgnoreRules::direction(m_chkFromSource->isChecked(), m_chkFromTarget->isChecked()));
        }
        ignore.AddElements(entries, type, true);
    }
    // Set only on success. Every early return above leaves Canceled as it was, true by default.
    Canceled = false;
    accept();
}

void frmAddIgnore::reject()
{
    // QDialog sends Escape and the window's close button here as well, so every way of dismissing
    // the dialog marks it canceled.
    Canceled = true;
    QDialog::reject();
}

} // namespace zaltor
