/*
 * Reads back, for one row of the localiser table, the text that the row's target shows in a
 * window, so a test can compare it with what the localiser should have written there. controlName
 * turns the row into the object name the test searches for. rowText finds that object under the
 * form and picks its text by the row's collection first, then by its property, then by the kind of
 * widget or action it is. A row with an empty control name stands for the window's own title.
 */
#pragma once

#include "app/controls/SmartFrame.h"
#include "app/program/LocalizerTable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace zaltor::test {

// A row's target in a window as the test reads it, independent of how the localiser writes it.
inline QString controlName(const LocalizerRow &row)
{
    QString name = QString::fromLatin1(row.control);
    // Only rows outside a collection get an index suffix, so control "cmdGo" with index 2 becomes
    // "cmdGo_2". Column and tab rows keep the bare name, because their index picks a column or a
    // tab inside the one control.
    if (row.collection == LocalizerRow::None && row.index >= 0)
        name += u'_' + QString::number(row.index);
    return name;
}

// The text a row's target shows now, its shortcut mark left out; a null text when the target is
// missing or can't show one.
inline QString rowText(QWidget *form, const LocalizerRow &row)
{
    // Shortcut marks are removed while a doubled ampersand stays a literal one, parked on \x01
    // meanwhile: "Save && &Exit" becomes "Save & Exit".
    auto plain = [](QString text) {
        return text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    };
    if (!*row.control)
        return form->windowTitle();
    QObject *control = form->findChild<QObject *>(controlName(row));
    if (!control)
        return QString();
    if (row.collection == LocalizerRow::ColumnHeaders) {
        // Column and tab indexes in the table start at 1, hence the minus one here and below.
        auto *view = qobject_cast<QAbstractItemView *>(control);
        return view && view->model() ? view->model()->headerData(row.index - 1, Qt::Horizontal).toString()
                                     : QString();
    }
    if (row.collection == LocalizerRow::Tabs) {
        if (auto *bar = qobject_cast<QTabBar *>(control))
            return bar->tabText(row.index - 1);
        if (auto *tabs = qobject_cast<QTabWidget *>(control))
            return tabs->tabText(row.index - 1);
        return QString();
    }
    if (row.property == LocalizerRow::Tag)
        return control->property("Tag").toString();
    if (row.property == LocalizerRow::ToolTipText) {
        if (auto *widget = qobject_cast<QWidget *>(control))
            return widget->toolTip();
        if (auto *action = qobject_cast<QAction *>(control))
            return action->toolTip();
        return QString();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return plain(button->text());
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->buddy() ? plain(label->text()) : label->text();
    if (auto *frame = qobject_cast<SmartFrame *>(control))
        return frame->Caption();
    if (auto *group = qobject_cast<QGroupBox *>(control))
        return plain(group->title());
    if (auto *action = qobject_cast<QAction *>(control))
        return plain(action->text());
    if (auto *menu = qobject_cast<QMenu *>(control))
        return plain(menu->title());
    return QString();
}

} // namespace zaltor::test
