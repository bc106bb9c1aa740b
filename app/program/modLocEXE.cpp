/*
 * Applies translations to a window from the localiser table. LocalizeForm finds the window's rows
 * by object name, translates each row's English text with modMain::Localized, and hands it to
 * applyRow. A row with no control name sets the window title. Otherwise target finds the child,
 * and the row's collection or property picks the setter. Every failure goes through fail, which
 * ends the whole pass; LocalizeFormOrLog turns that into a debug log line.
 */
#include "app/program/modLocEXE.h"

#include "app/controls/SmartFrame.h"
#include "app/program/LocalizerTable.h"
#include "app/program/modMain.h"
#include "contract/Error.h"
#include "engine/storage/Mnemonics.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace zaltor::modLocEXE {

namespace {

// Never returns; the message reads "LocalizeForm: control: reason".
[[noreturn]] void fail(const LocalizerRow &row, const QString &reason)
{
    Error::fail(QStringLiteral("LocalizeForm: %1: %2").arg(QString::fromLatin1(row.control), reason));
}

// "_i" is added only to plain rows with an index of 0 or more, e.g. "cmdOK" with index 2 becomes
// "cmdOK_2"; collection rows use the index as a column or tab number, so the name stays bare.
// findChild searches the whole tree and takes the first match.
QObject *target(QWidget *form, const LocalizerRow &row)
{
    QString name = QString::fromLatin1(row.control);
    if (row.collection == LocalizerRow::None && row.index >= 0)
        name += u'_' + QString::number(row.index);
    QObject *found = form->findChild<QObject *>(name);
    if (!found)
        fail(row, QStringLiteral("no control named %1").arg(name));
    return found;
}

// Mnemonics::translated keeps the shortcut mark on buttons, group boxes, actions and menus. A
// label that starts as a link gets the escaped text inside a "#" link. A label with a buddy keeps
// its mark. Any other label gets the text as it is. An unlisted type fails.
void setCaption(QObject *control, const LocalizerRow &row, const QString &text)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(Mnemonics::translated(button->text(), text));
    else if (auto *label = qobject_cast<QLabel *>(control))
        // A link stays a link; only its words change.
        label->setText(label->text().startsWith(QLatin1String("<a href="))
                           ? QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped())
                       : label->buddy() ? Mnemonics::translated(label->text(), text)
                                        : text);
    else if (auto *frame = qobject_cast<SmartFrame *>(control))
        frame->setCaption(text);
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        group->setTitle(Mnemonics::translated(group->title(), text));
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setText(Mnemonics::translated(action->text(), text));
    else if (auto *menu = qobject_cast<QMenu *>(control))
        menu->setTitle(Mnemonics::translated(menu->title(), text));
    else
        fail(row, QStringLiteral("a %1 has no caption").arg(QString::fromLatin1(control->metaObject()->className())));
}

// A widget or an action takes the tooltip; anything else fails.
void setToolTip(QObject *control, const LocalizerRow &row, const QString &text)
{
    if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setToolTip(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setToolTip(text);
    else
        fail(row, QStringLiteral("a %1 has no tooltip").arg(QString::fromLatin1(control->metaObject()->className())));
}

// The table counts columns from 1: index 1 is column 0. The row fails without a view or model,
// outside the model's columns, or when the model refuses the header.
void setColumnHeader(QObject *control, const LocalizerRow &row, const QString &text)
{
    auto *view = qobject_cast<QAbstractItemView *>(control);
    QAbstractItemModel *model = view ? view->model() : nullptr;
    const int column = row.index - 1;
    if (!model || column < 0 || column >= model->columnCount())
        fail(row, QStringLiteral("no column header %1").arg(row.index));
    if (!model->setHeaderData(column, Qt::Horizontal, text))
        fail(row, QStringLiteral("column header %1 can't be set").arg(row.index));
}

// Tabs also count from 1; a QTabBar is tried before a QTabWidget, and an index outside either
// fails.
void setTab(QObject *control, const LocalizerRow &row, const QString &text)
{
    const int tab = row.index - 1;
    if (auto *bar = qobject_cast<QTabBar *>(control); bar && tab >= 0 && tab < bar->count())
        bar->setTabText(tab, text);
    else if (auto *tabs = qobject_cast<QTabWidget *>(control); tabs && tab >= 0 && tab < tabs->count())
        tabs->setTabText(tab, text);
    else
        fail(row, QStringLiteral("no tab %1").arg(row.index));
}

void applyRow(QWidget *form, const LocalizerRow &row, const QString &text)
{
    // An empty control name marks the window's own title row.
    if (!*row.control) {
        form->setWindowTitle(text);
        return;
    }
    QObject *control = target(form, row);
    // Collection rows are done once their setter runs; only None falls through to the property
    // switch.
    switch (row.collection) {
    case LocalizerRow::ColumnHeaders:
        setColumnHeader(control, row, text);
        return;
    case LocalizerRow::Tabs:
        setTab(control, row, text);
        return;
    case LocalizerRow::None:
        break;
    }
    switch (row.property) {
    case LocalizerRow::Caption:
    case LocalizerRow::Text:
        setCaption(control, row, text);
        break;
    case LocalizerRow::ToolTipText:
        setToolTip(control, row, text);
        break;
    case LocalizerRow::Tag:
        // The options dialog reads it as the group a pane is shown under.
        control->setProperty("Tag", text);
        break;
    }
}

} // namespace

void LocalizeForm(QWidget *form)
{
    // Qt fonts carry no character set, so the language's CharSet has nothing to give the controls.
    if (!form)
        return;
    // A window missing from the table keeps its texts; so does a null form.
    const LocalizerWindow *window = LocalizerTable::Find(form->objectName());
    if (!window)
        return;
    // Rows apply in table order; a throw stops the loop and leaves the earlier rows applied.
    for (const LocalizerRow &row : window->rows) {
        // Translations break lines with CR LF; a Qt control breaks them at LF alone.
        QString text = modMain::Localized(row.English());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        applyRow(form, row, text);
    }
}

QString LocalizedCaption(const QString &designed)
{
    // The key is the text without its mark; translated puts the mark back into the translation.
    return Mnemonics::translated(designed, modMain::Localized(Mnemonics::plain(designed)));
}

void LocalizeFormOrLog(QWidget *form, const QString &caller)
{
    // Catches std::exception only; the log gets the caller, the form's name (empty for null) and
    // the error's description.
    try {
        LocalizeForm(form);
    } catch (const std::exception &error) {
        modMain::DebugLog(caller, form ? form->objectName() : QString(), Error::describe(error));
    }
}

} // namespace zaltor::modLocEXE
