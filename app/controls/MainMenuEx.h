#pragma once

#include "app/controls/MenuItemEx.h"
#include "app/controls/MenuRows.h"
#include "contract/Dictionary.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <memory>

class QMainWindow;

namespace zaltor {

class ImageList;
class MenuPainter;
class cLocalization;

// A window's menu bar, drop-down menus and context menus, built at run time from a tree of
// MenuItemEx addressed by text keys (unique per window, without regard to case), with captions
// from the translation table. Owner-drawn (the default) it paints its entries itself in a flat
// look with a gradient icon column, icons and check glyphs from an image list; otherwise the
// style's own menus show the same tree.
//
// Choices arrive as OnItemClick after the menu closed (queued, so a context menu's choice comes
// after PopupMenu returned); OnMenuPopup comes before a menu of an item opens.
class MainMenuEx : public QObject
{
    Q_OBJECT

public:
    explicit MainMenuEx(QObject *parent = nullptr);
    ~MainMenuEx() override;

    // Icons of the items, by key; set by Initialize.
    ImageList *Icons = nullptr;
    // Translates captions; none until the host sets it.
    std::shared_ptr<cLocalization> Localizer;
    // Drawn for check states 1 and -1 of items without an icon of their own.
    QVariant IconKeyChecked;
    QVariant IconKeyUnChecked;

    // Binds the menus to the window's menu bar, once; false when bound already or without window.
    bool Initialize(QMainWindow *ParentForm, ImageList *icons, bool OwnerDrawn = true);
    // Releases the tree and every menu it made.
    void Dispose();
    // Removes the item with the key; false when there is none.
    bool Delete(const QString &Key);
    // Shows the item's menu as a context menu at the point (pixels) of window (the bound window
    // when null), at the pointer when X or Y is -1; returns once it closed. False when the item
    // has no menu.
    bool PopupMenu(const QString &Key, int X = -1, int Y = -1, QWidget *window = nullptr);
    void Redraw();
    // Translates every caption again from its English text.
    void OnLanguageChange();
    // While held, the entries keep their keyboard letters as they are; the last release gives each
    // menu changed meanwhile its letters once. Many items at a time (the jobs) cost then no more
    // than one does a time. Holds nest.
    void HoldLabels() { ++m_labelsHeld; }
    void ReleaseLabels();
    // The item with the key, null when there is none.
    MenuItemEx *Item(const QString &Key) const;

    // Adds an item below Parent (the root, that is the menu bar, when null) at the 1-based
    // Position among its items, at the end for a Position below 1 or past the end. A key in use
    // gives that item back and changes nothing. A caption "-" makes a separator.
    MenuItemEx *AddMenuItem(const QString &Key, const QString &Caption, const QVariant &Icon = -1,
                            const QVariant &DisabledIcon = -1, qint32 Position = -1,
                            MenuItemEx *Parent = nullptr);
    // Gives the item's menu Count sub-items, the one of each row (from 0) made by RowAt: all of them
    // where they fit within the screen, else only those in view of a menu that scrolls (MenuRows),
    // so that it opens at once however many rows there are. Its earlier sub-items go.
    void SetRows(MenuItemEx *Item, qint32 Count, MenuRows::RowAt RowAt);
    // Takes the item and its sub-items out of the tree; the root is never removed.
    bool RemoveItem(MenuItemEx *Item);
    // Gives the item its own menu.
    bool CreateSubMenu(MenuItemEx *Item);
    // Brings the item's entry up to date: text, enabled, check mark, its menu, and whether it is
    // in its parent's menu (between its visible neighbours).
    void RefreshItem(MenuItemEx *Item);
    // Releases the item's entry and its own menu.
    void DestroySubMenu(MenuItemEx *Item);
    bool IsOwnerDrawn() const { return m_ownerDrawn; }

    // For the painting: the two gradients of 23 colours, made by Initialize, and the item of an
    // entry (null for another action).
    const QList<qint32> &BarGradient() const { return m_barGradient; }
    const QList<qint32> &IconColumnGradient() const { return m_iconColumnGradient; }
    MenuItemEx *itemOf(const QAction *action) const;

signals:
    void OnItemClick(zaltor::MenuItemEx *Item);
    void OnMenuPopup(zaltor::MenuItemEx *Item);

private:
    void updateEntry(MenuItemEx *item);
    // Gives the entries of the item's menu their texts, each with its keyboard letter.
    void labelEntries(MenuItemEx *parent);
    void placeEntry(MenuItemEx *item);
    // The height in pixels the item's menu may take on the screen.
    int menuRoom(const MenuItemEx &item) const;
    void forget(MenuItemEx *item);
    void clicked(qint32 id);

    MenuItemExPtr m_root;
    QPointer<QMainWindow> m_window;
    Dictionary<MenuItemExPtr> m_keys{KeyCompare::Text};
    QHash<qint32, MenuItemExPtr> m_commands;
    qint32 m_nextCommandId = 0;
    QList<qint32> m_barGradient;
    QList<qint32> m_iconColumnGradient;
    bool m_ownerDrawn = true;
    MenuPainter *m_painter = nullptr;
    int m_labelsHeld = 0;
    // The menus changed while the letters are held; an item taken out of the tree leaves it.
    QSet<MenuItemEx *> m_unlabelled;
};

} // namespace zaltor
