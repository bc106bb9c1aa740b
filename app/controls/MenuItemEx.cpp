/*
 * Setters and tree queries of one menu node. Each setter returns early on an unchanged value,
 * stores it, and then has the owning MainMenuEx rebuild the entry, so an item without a Menu only
 * keeps the value. Adding, deleting and clearing are handed to the owner; places are counted from
 * 1 by walking the parent's list.
 */
#include "app/controls/MenuItemEx.h"

#include "app/controls/MainMenuEx.h"

#include <QAction>
#include <QWidget>

namespace zaltor {

void MenuItemEx::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    if (Menu)
        Menu->RefreshItem(this);
}

void MenuItemEx::setItemsOnOpen(bool value)
{
    if (m_itemsOnOpen == value)
        return;
    m_itemsOnOpen = value;
    if (!Menu)
        return;
    // The menu that will hold them is there before they are.
    if (value && !hPopupMenu)
        Menu->CreateSubMenu(this);
    Menu->RefreshItem(this);
}

void MenuItemEx::setCheckState(qint32 value)
{
    if (m_checkState == value)
        return;
    m_checkState = value;
    // Owner-drawn entries show the state when they are painted next.
    if (Menu && !Menu->IsOwnerDrawn())
        Menu->RefreshItem(this);
}

MenuItemEx *MenuItemEx::AddItem(const QString &key, const QString &text, const QVariant &icon,
                                const QVariant &disabledIcon, qint32 position)
{
    return Menu ? Menu->AddMenuItem(key, text, icon, disabledIcon, position, this) : nullptr;
}

QString MenuItemEx::Path() const
{
    // Example: "Open" below "File" below the root gives "\File\Open".
    return Parent ? Parent->Path() + u'\\' + Key : QString();
}

qint32 MenuItemEx::IndexA() const
{
    if (!Parent)
        return 0;
    for (qsizetype i = 1; i <= Parent->Items.count(); ++i)
        if (Parent->Items.item(i).get() == this)
            return qint32(i);
    return 0;
}

qint32 MenuItemEx::VisibleIndex() const
{
    // Example: for siblings A (hidden), B and C, C gets 2 and A gets 1, since hidden siblings
    // before the item are not counted.
    qint32 index = 1;
    if (!Parent)
        return index;
    for (qsizetype i = 1; i <= Parent->Items.count(); ++i) {
        const MenuItemEx *sibling = Parent->Items.item(i).get();
        if (sibling == this)
            break;
        if (sibling->m_visible)
            ++index;
    }
    return index;
}

void MenuItemEx::setVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    if (Menu)
        Menu->RefreshItem(this);
}

void MenuItemEx::Delete()
{
    if (Menu)
        Menu->RemoveItem(this);
}

void MenuItemEx::ClearItems()
{
    if (!Menu)
        return;
    // The rows of a long menu go with its items, their arrows too.
    delete m_rows;
    // The first item is always taken; the loop stops when the owner refuses, so it cannot spin on
    // an item that stays.
    while (!Items.isEmpty())
        if (!Menu->RemoveItem(Items.item(1).get()))
            break;
}

void MenuItemEx::setText(const QString &value)
{
    if (m_text == value)
        return;
    m_text = value;
    if (Menu)
        Menu->RefreshItem(this);
}

void MenuItemEx::Dispose()
{
    // Children go first, while Menu is still set, so each releases its own action and menu before
    // the parent's menu goes.
    for (const MenuItemExPtr &item : Items)
        item->Dispose();
    if (Menu)
        Menu->DestroySubMenu(this);
    Items.clear();
    Parent = nullptr;
    Menu = nullptr;
}

qint32 MenuItemEx::VisibleCount() const
{
    qint32 count = 0;
    for (const MenuItemExPtr &item : Items)
        if (item->m_visible)
            ++count;
    return count;
}

} // namespace zaltor
