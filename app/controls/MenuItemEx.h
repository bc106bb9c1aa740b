#pragma once

#include "app/controls/MenuRows.h"
#include "contract/Collection.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

namespace zaltor {

class MainMenuEx;
class MenuItemEx;
using MenuItemExPtr = std::shared_ptr<MenuItemEx>;

// One node of a window's menu tree: the invisible root, an entry of the menu bar (a top-level
// item), or an entry of a drop-down or context menu. Only MainMenuEx makes items. A visible item
// shows as one action in its parent's menu; a state that shows, when changed, has the owner
// rebuild that entry.
class MenuItemEx
{
public:
    MenuItemEx() = default;
    MenuItemEx(const MenuItemEx &) = delete;
    MenuItemEx &operator=(const MenuItemEx &) = delete;

    MainMenuEx *Menu = nullptr;
    // Unique within the menu system, without regard to case.
    QString Key;
    // Keys of the icon and of the one drawn while disabled in the owner's image list; -1 or
    // empty for none.
    QVariant IconKey;
    QVariant DisabledIconKey;
    // The caption given at creation without "&": the English text that is translated.
    QString UnlocalizedText;
    // The sub-items in menu order, by key.
    Collection<MenuItemExPtr> Items{KeyCompare::Text};
    // Null only for the root.
    MenuItemEx *Parent = nullptr;
    // The item's own menu, made with its first sub-item; for the root the window's menu bar.
    QPointer<QWidget> hPopupMenu;
    // The command number given at creation.
    qint32 hID = 0;
    // The menu that holds the item's entry.
    QPointer<QWidget> hMenu;
    // Free for the host.
    QVariant Tag;

    bool HasSubItems() const { return !Items.isEmpty(); }
    // Its sub-items are made only as its menu is about to open (OnMenuPopup), where they are many
    // and seldom looked at; until then its entry opens though it holds none. The host sets it when
    // it drops the sub-items it made, and clears it once it made them again.
    bool ItemsOnOpen() const { return m_itemsOnOpen; }
    void setItemsOnOpen(bool value);
    // Holds sub-items, or makes them as its menu opens: its entry opens a menu while enabled.
    bool OpensMenu() const { return HasSubItems() || m_itemsOnOpen; }
    // A menu-bar item: its parent is the root.
    bool IsRootItem() const { return Parent && !Parent->Parent; }
    bool IsSeparator() const { return m_isSeparator; }
    void setIsSeparator(bool value) { m_isSeparator = value; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value);
    // 0 no mark, 1 checked, -1 unchecked glyph, 2 pressed frame.
    qint32 CheckState() const { return m_checkState; }
    void setCheckState(qint32 value);
    MenuItemEx *AddItem(const QString &key, const QString &text, const QVariant &icon = -1,
                        const QVariant &disabledIcon = -1, qint32 position = -1);
    // "\" and the keys from the top-level item down; "" for the root.
    QString Path() const;
    // The 1-based place among the parent's items, 0 when not there.
    qint32 IndexA() const;
    // The 1-based place the entry has, or would have, among the visible siblings.
    qint32 VisibleIndex() const;
    bool Visible() const { return m_visible; }
    void setVisible(bool value);
    void Delete();
    void ClearItems();
    QString Text() const { return m_text; }
    void setText(const QString &value);
    // Releases the sub-items, depth first, and the item's own menu.
    void Dispose();
    qint32 VisibleCount() const;

    // The entry that shows the item in hMenu; null for the root.
    QAction *Action() const { return m_action; }
    // The rows its menu scrolls through, when they are too many for the screen; null else.
    MenuRows *Rows() const { return m_rows; }

private:
    friend class MainMenuEx;

    bool m_enabled = true;
    bool m_isSeparator = false;
    bool m_itemsOnOpen = false;
    qint32 m_checkState = 0;
    bool m_visible = true;
    QString m_text;
    QPointer<QAction> m_action;
    QPointer<MenuRows> m_rows;
};

} // namespace zaltor
