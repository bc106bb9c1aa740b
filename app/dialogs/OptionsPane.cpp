/*
 * Builds the pieces every options pane shares: localized captions with a shortcut letter, normal
 * and greyed pictures for image buttons, layouts without margins, and a folder prompt that fills a
 * field. Each control made through add goes through named, which gives it its object name and adds
 * it to the dialog's control set. The pane holds that set by reference, so the set must outlive
 * the pane.
 */
#include "app/dialogs/OptionsPane.h"

#include "app/controls/ImageButton.h"
#include "app/program/modMain.h"
#include "engine/windows/qeltBrowseForFolder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zaltor {

OptionsPane::OptionsPane(QSet<const QWidget *> &controls)
    : m_controls(controls)
{}

QString OptionsPane::text(const QString &key)
{
    // Localized text may hold CRLF pairs. Each pair becomes one LF, so a wrapped label or tooltip
    // breaks once per line rather than showing a stray CR.
    return modMain::Localized(key).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString OptionsPane::withMnemonic(QString caption, QChar letter)
{
    // The search ignores case and marks the first match. For example, 'U' in "Use default project
    // folder:" gives "&Use default project folder:". A letter that does not occur leaves the
    // caption with no shortcut.
    const qsizetype at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0)
        caption.insert(at, u'&');
    return caption;
}

void OptionsPane::setPictures(ImageButton *button, const QIcon &icon)
{
    button->setPicture(icon.pixmap(16, 16));
    button->setDisabledPicture(icon.pixmap(16, 16, QIcon::Disabled));
}

QCheckBox *OptionsPane::addBox(const char *name, const char *caption, QChar letter, const char *toolTip)
{
    auto *box = add<QCheckBox>(name);
    box->setText(withMnemonic(text(QString::fromLatin1(caption)), letter));
    if (toolTip)
        box->setToolTip(text(QString::fromLatin1(toolTip)));
    return box;
}

QPushButton *OptionsPane::addButton(const char *name, const char *caption, QChar letter)
{
    auto *button = add<QPushButton>(name);
    button->setText(withMnemonic(text(QString::fromLatin1(caption)), letter));
    button->setAutoDefault(false);
    return button;
}

QLabel *OptionsPane::addLabel(const char *name, const char *caption, QChar letter, QWidget *buddy)
{
    auto *label = add<QLabel>(name);
    label->setText(withMnemonic(text(QString::fromLatin1(caption)), letter));
    label->setBuddy(buddy);
    return label;
}

QLabel *OptionsPane::addNote(const char *name, const char *note)
{
    auto *label = add<QLabel>(name);
    label->setText(text(QString::fromLatin1(note)));
    label->setWordWrap(true);
    return label;
}

QGridLayout *OptionsPane::grid()
{
    // The layout is installed on the pane itself, so a pane calls only one of grid or column, and
    // only once.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

QVBoxLayout *OptionsPane::column()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

void OptionsPane::browseFolder(QLineEdit *field, const QString &title, qint32 rootFolder)
{
    // The prompt starts at the field's current text. An empty result means nothing was chosen, and
    // the field keeps its text.
    const QString folder = qeltBrowseForFolder::BrowseForFolder(modMain::Localized(title), field->text(),
                                                                rootFolder, false, false, window());
    if (!folder.isEmpty())
        field->setText(folder);
}

} // namespace zaltor
