/*
 * Builds and keeps up a window's menus from the MenuItemEx tree. Initialize binds the root to the
 * menu bar and must come first: AddMenuItem and SetRows do nothing without a root or a window.
 * Each added item gets a command number, one QAction in its parent's menu and a place in two
 * indexes, by key and by number, which share ownership with the tree; RemoveItem and forget drop
 * them again. updateEntry, placeEntry and labelEntries keep an action's state, position and
 * keyboard letter in step with its item, and HoldLabels/ReleaseLabels gather the letter passes
 * into one. A click is looked up again by number and re-emitted, queued, as OnItemClick.
 */
#include "app/controls/MainMenuEx.h"

#include "app/controls/MenuPainter.h"
#include "engine/storage/Graphics.h"
#include "engine/storage/Mnemonics.h"
#include "engine/storage/cLocalization.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <limits>
#include <utility>

namespace zaltor {

namespace {

// Colours in each gradient: the painter draws one line per colour, rows down the bar or columns
// across the icon column.
constexpr qint32 GradientSteps = 23;

qint32 rgbOf(qint32 systemColor)
{
    return Graphics::ColorFromSystemColor(systemColor);
}

} // namespace

MainMenuEx::MainMenuEx(QObject *parent)
    : QObject(parent)
{}

MainMenuEx::~MainMenuEx()
{
    Dispose();
}

bool MainMenuEx::Initialize(QMainWindow *ParentForm, ImageList *icons, bool OwnerDrawn)
{
    // A second call, or one without a window, changes nothing; the existing tree, window and
    // gradients stay.
    if (m_root || !ParentForm)
        return false;
    m_ownerDrawn = OwnerDrawn;
    m_window = ParentForm;
    Icons = icons;
    const qint32 window = rgbOf(Graphics::SysWindowBackground);
    const qint32 face = rgbOf(Graphics::SysButtonFace);
    const qint32 shadow = rgbOf(Graphics::SysButtonShadow);
    // The icon column runs from the window colour to a mix of button face and shadow, and the bar
    // from another such mix to the window colour.
    m_iconColumnGradient =
        Graphics::GetGradientFromColor(window, Graphics::MergeColors(face, shadow, 128), GradientSteps);
    m_barGradient =
        Graphics::GetGradientFromColor(Graphics::MergeColors(face, shadow, 96), window, GradientSteps);

    QMenuBar *bar = ParentForm->menuBar();
    m_root = std::make_shared<MenuItemEx>();
    m_root->Menu = this;
    // The root owns no action; its menu is the bar itself, so top-level items go straight into the
    // bar.
    m_root->hPopupMenu = bar;
    if (m_ownerDrawn) {
        // One painter, owned by this object, styles the bar now and every submenu CreateSubMenu
        // makes later.
        m_painter = new MenuPainter(this);
        bar->setStyle(m_painter);
    }
    return true;
}

void MainMenuEx::Dispose()
{
    // Disposing the root walks the tree depth first and releases actions and submenus; the indexes
    // then let go of the shared items.
    if (m_root)
        m_root->Dispose();
    m_root.reset();
    m_keys.removeAll();
    m_commands.clear();
    Icons = nullptr;
    m_window = nullptr;
}

MenuItemEx *MainMenuEx::Item(const QString &Key) const
{
    return m_keys.item(Key).get();
}

MenuItemEx *MainMenuEx::itemOf(const QAction *action) const
{
    if (!action)
        return nullptr;
    // The action's data holds its item's command number. The item must still own that very action,
    // so any other action whose data holds a number in use gives null.
    MenuItemEx *item = m_commands.value(action->data().toInt()).get();
    return item && item->m_action == action ? item : nullptr;
}

MenuItemEx *MainMenuEx::AddMenuItem(const QString &Key, const QString &Caption, const QVariant &Icon,
                                    const QVariant &DisabledIcon, qint32 Position, MenuItemEx *Parent)
{
    if (!m_root)
        return nullptr;
    // A key in use anywhere in the window returns that item unchanged, even when it sits below
    // another parent or has another caption.
    if (MenuItemEx *existing = Item(Key))
        return existing;
    MenuItemEx *parent = Parent ? Parent : m_root.get();
    // The parent's menu is made with its first sub-item; the root already has the bar.
    if (!parent->hPopupMenu && !CreateSubMenu(parent))
        return nullptr;
    // Example: with 3 items, Position 0 or 7 becomes 4, the end, while Position 2 makes the new
    // item the second.
    if (Position < 1 || Position > parent->Items.count())
        Position = qint32(parent->Items.count() + 1);

    auto item = std::make_shared<MenuItemEx>();
    item->Key = Key;
    // The bare English text is what the translation table is looked up by; keyboard letters are
    // given afresh by labelEntries.
    item->UnlocalizedText = QString(Caption).remove(u'&');
    item->m_isSeparator = Caption == QLatin1String("-");
    // A separator's "-" is no text to translate.
    item->m_text =
        Localizer && !item->m_isSeparator ? Localizer->Item(item->UnlocalizedText) : item->UnlocalizedText;
    item->IconKey = Icon;
    item->DisabledIconKey = DisabledIcon;
    item->Menu = this;
    item->Parent = parent;
    item->hMenu = parent->hPopupMenu;
    // Numbers only grow, so none is reused, and a queued click for a removed item finds nothing.
    item->hID = m_nextCommandId++;

    auto *action = new QAction(this);
    action->setData(item->hID);
    action->setSeparator(item->m_isSeparator);
    const qint32 id = item->hID;
    // Only the number is captured, so the slot keeps no removed item alive.
    connect(action, &QAction::triggered, this, [this, id] {
        // A checkable entry turns its own mark; the item's state decides what shows.
        if (MenuItemEx *chosen = m_commands.value(id).get())
            updateEntry(chosen);
        // Queued, so the handler runs after the menu closed and after PopupMenu's exec returned;
        // the number is looked up again at that point.
        QMetaObject::invokeMethod(
            this, [this, id] { clicked(id); }, Qt::QueuedConnection);
    });
    item->m_action = action;

    m_keys.add(Key, item);
    m_commands.insert(id, item);
    // Into the parent's list before placing, since placeEntry looks there for the next visible
    // sibling.
    parent->Items.insert(Position, Key, item);
    // updateEntry also relabels the parent's menu, which gives the new entry its letter.
    updateEntry(item.get());
    placeEntry(item.get());
    // Its first sub-item turns the parent's entry into one that opens its menu.
    updateEntry(parent);
    // A new entry of the bar needs the owner-drawn bar painted again.
    if (item->IsRootItem() && m_ownerDrawn)
        Redraw();
    return item.get();
}

bool MainMenuEx::CreateSubMenu(MenuItemEx *Item)
{
    if (!Item || !m_window)
        return false;
    // Parented to the window, so it goes with the window unless it was deleted first.
    auto *menu = new QMenu(m_window);
    if (m_ownerDrawn)
        menu->setStyle(m_painter);
    const qint32 id = Item->hID;
    // Looked up by number as the menu is about to show, so a removed item emits nothing.
    connect(menu, &QMenu::aboutToShow, this, [this, id] {
        // Held as for a click: the handler may rebuild the menu.
        if (const MenuItemExPtr item = m_commands.value(id))
            emit OnMenuPopup(item.get());
    });
    Item->hPopupMenu = menu;
    return true;
}

void MainMenuEx::updateEntry(MenuItemEx *item)
{
    QAction *action = item->m_action;
    if (!action)
        return;
    labelEntries(item->Parent);
    action->setEnabled(item->m_enabled);
    if (!m_ownerDrawn) {
        // In the style's own menus, states 1 and 2 show as a tick, and 0 and -1 show none;
        // owner-drawn entries paint the state themselves.
        const bool checked = item->m_checkState == 1 || item->m_checkState == 2;
        action->setCheckable(checked);
        action->setChecked(checked);
    }
    // A disabled item with sub-items is a plain entry that does not open.
    auto *popup = qobject_cast<QMenu *>(item->hPopupMenu.data());
    // The submenu is attached only while the item is enabled and opens a menu; setMenu runs only
    // on a change.
    QMenu *opens = popup && item->m_enabled && item->OpensMenu() ? popup : nullptr;
    if (action->menu() != opens)
        action->setMenu(opens);
}

void MainMenuEx::labelEntries(MenuItemEx *parent)
{
    if (!parent)
        return;
    // While held, the menu is only noted; the last ReleaseLabels labels each noted menu once.
    if (m_labelsHeld > 0) {
        m_unlabelled.insert(parent);
        return;
    }
    // The letters go to what the menu shows: its visible entries, separators holding none.
    QList<const MenuItemEx *> entries;
    QStringList captions;
    // Entries and captions stay index-aligned: a hidden entry or a separator keeps its slot, with
    // an empty caption, and so takes no letter.
    for (const MenuItemExPtr &entry : parent->Items) {
        if (!entry->m_action)
            continue;
        entries.append(entry.get());
        captions.append(entry->m_visible && !entry->m_isSeparator ? entry->m_text : QString());
    }
    const QList<qsizetype> places = Mnemonics::assign(captions);
    // A separator has no text: the menu then takes a separator beside another, or at an end, away.
    for (qsizetype i = 0; i < entries.size(); ++i)
        entries[i]->m_action->setText(
            entries[i]->m_isSeparator ? QString() : Mnemonics::marked(entries[i]->m_text, places[i]));
}

void MainMenuEx::placeEntry(MenuItemEx *item)
{
    // The parent's menu, where this entry goes.
    QWidget *menu = item->hMenu;
    if (!menu || !item->m_action || !item->Parent)
        return;
    // Before the entry of the next visible sibling, else at the end; the last item, which most are
    // as they are added, goes there without a look at the others.
    QAction *before = nullptr;
    const Collection<MenuItemExPtr> &siblings = item->Parent->Items;
    // Example: among siblings A, B, C, placing C appends it at once because it is last; placing B
    // inserts it before C's action when C is visible.
    if (siblings.isEmpty() || siblings.item(siblings.count()).get() != item) {
        bool after = false;
        for (const MenuItemExPtr &sibling : siblings) {
            if (sibling.get() == item) {
                after = true;
            } else if (after && sibling->m_visible && sibling->m_action) {
                before = sibling->m_action;
                break;
            }
        }
    }
    menu->insertAction(before, item->m_action);
}

void MainMenuEx::RefreshItem(MenuItemEx *Item)
{
    if (!Item)
        return;
    updateEntry(Item);
    QWidget *menu = Item->hMenu;
    if (menu && Item->m_action) {
        // Whether the entry is in the menu follows Visible: a shown item missing from the menu is
        // placed between its visible neighbours, and a hidden one is taken out.
        const bool inMenu = menu->actions().contains(Item->m_action);
        if (Item->m_visible && !inMenu)
            placeEntry(Item);
        else if (!Item->m_visible && inMenu)
            menu->removeAction(Item->m_action);
        // Letters are given again, since the visible entries or the text may have changed.
        labelEntries(Item->Parent);
    }
    if (Item->IsRootItem() && m_ownerDrawn)
        Redraw();
}

void MainMenuEx::SetRows(MenuItemEx *Item, qint32 Count, MenuRows::RowAt RowAt)
{
    if (!Item || (!Item->hPopupMenu && !CreateSubMenu(Item)))
        return;
    // Held so that dropping the old sub-items and adding the new ones labels the menu once, at the
    // end.
    HoldLabels();
    Item->ClearItems();
    auto *popup = qobject_cast<QMenu *>(Item->hPopupMenu.data());
    // Without a QMenu, as for the root's bar, every row counts as fitting.
    const qint32 fits = popup ? MenuRows::fitting(*popup, menuRoom(*Item)) : Count;
    // Example: 40 rows where 50 fit all become items; with 100 rows where 30 fit, MenuRows shows
    // 28 of them between its two arrows.
    if (Count <= fits) {
        for (qint32 row = 0; row < Count; ++row) {
            const MenuRow made = RowAt(row);
            // -1 for both icons and the position: no icons, and each row goes at the end, so the
            // rows keep their order.
            if (MenuItemEx *entry = AddMenuItem(made.Key, made.Caption, -1, -1, -1, Item))
                entry->Tag = made.Tag;
        }
    } else {
        // Two of the places go to the arrows.
        Item->m_rows = new MenuRows(*this, *Item, Count, std::move(RowAt), fits - 2);
    }
    ReleaseLabels();
}

int MainMenuEx::menuRoom(const MenuItemEx &item) const
{
    // The screen of the bound window, else the primary one; with no screen at all there is no
    // limit.
    QScreen *screen = m_window ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::numeric_limits<int>::max();
    const QRect room = screen->availableGeometry();
    // A menu of the bar opens below it, where it can.
    if (item.IsRootItem() && m_window) {
        const QMenuBar *bar = m_window->menuBar();
        // Pixels from the bar's bottom edge to the bottom of the free area. Example: room from 0
        // to 1079 (height 1080) and the bar's bottom at 30 give 1049, which is at least 540, so
        // 1049 is used; a bar low on the screen falls back to the full height.
        const int below = room.bottom() - bar->mapToGlobal(QPoint(0, bar->height())).y();
        if (below >= room.height() / 2)
            return below;
    }
    return room.height();
}

bool MainMenuEx::RemoveItem(MenuItemEx *Item)
{
    if (!Item || !Item->Parent || Item->Menu != this)
        return false;
    // Held until the item is through; its parent's list and the indexes let go of it.
    const MenuItemExPtr keep = m_commands.value(Item->hID);
    const bool topLevel = Item->IsRootItem();
    MenuItemEx *parent = Item->Parent;
    // Out of the parent's list first, so the relabelling below no longer counts it.
    parent->Items.take(Item->Key);
    // Drops the item and all its descendants from both indexes; Dispose then releases their
    // actions and menus.
    forget(Item);
    Item->Dispose();
    labelEntries(parent);
    if (topLevel)
        Redraw();
    return true;
}

void MainMenuEx::forget(MenuItemEx *item)
{
    for (const MenuItemExPtr &sub : item->Items)
        forget(sub.get());
    // Only the item that holds the key is dropped, not another that now holds it.
    if (m_keys.item(item->Key).get() == item)
        m_keys.take(item->Key);
    m_commands.remove(item->hID);
}

void MainMenuEx::DestroySubMenu(MenuItemEx *Item)
{
    if (!Item)
        return;
    // A disposed menu is no longer noted, so ReleaseLabels never labels it.
    m_unlabelled.remove(Item);
    // The scrolling rows go with the menu; m_rows clears itself as a QPointer.
    delete Item->m_rows;
    if (Item->m_action) {
        if (Item->hMenu)
            Item->hMenu->removeAction(Item->m_action);
        // Later: the entry may be the one whose signal is being handled.
        Item->m_action->deleteLater();
        // Cleared at once, so the item no longer counts as placed in any menu.
        Item->m_action = nullptr;
    }
    if (!Item->Parent) {
        // The root's menu is the window's menu bar, which stays with the window.
        if (Item->hPopupMenu && m_ownerDrawn)
            Item->hPopupMenu->setStyle(nullptr);
    } else if (Item->hPopupMenu) {
        // Deleted later for the same reason as the action: this may be the menu now showing.
        Item->hPopupMenu->deleteLater();
    }
    Item->hPopupMenu = nullptr;
}

bool MainMenuEx::Delete(const QString &Key)
{
    MenuItemEx *item = Item(Key);
    return item && RemoveItem(item);
}

bool MainMenuEx::PopupMenu(const QString &Key, int X, int Y, QWidget *window)
{
    MenuItemEx *item = Item(Key);
    // Only an item with a QMenu of its own can pop up; the root, whose menu is the bar, gives
    // false.
    auto *popup = item ? qobject_cast<QMenu *>(item->hPopupMenu.data()) : nullptr;
    if (!popup)
        return false;
    QWidget *owner = window ? window : m_window.data();
    // Both coordinates and an owner are needed to map window pixels to the screen; otherwise the
    // pointer's place is used.
    const QPoint at = X != -1 && Y != -1 && owner ? owner->mapToGlobal(QPoint(X, Y)) : QCursor::pos();
    Redraw();
    // exec blocks in its own event loop until the menu closes.
    popup->exec(at);
    return true;
}

void MainMenuEx::Redraw()
{
    if (m_root && m_root->hPopupMenu)
        m_root->hPopupMenu->update();
}

void MainMenuEx::OnLanguageChange()
{
    if (!Localizer)
        return;
    HoldLabels();
    for (const QString &key : m_keys.keys()) {
        const MenuItemExPtr item = m_keys.item(key);
        // The root, with no parent, is skipped, and separators keep their "-"; setText relabels
        // nothing while held.
        if (item->Parent && item->m_text != QLatin1String("-"))
            item->setText(Localizer->Item(item->UnlocalizedText));
    }
    ReleaseLabels();
}

void MainMenuEx::ReleaseLabels()
{
    // A release with nothing held does nothing, and only the release that brings the count to zero
    // labels.
    if (m_labelsHeld == 0 || --m_labelsHeld > 0)
        return;
    // Emptied as it is taken, so each changed menu is labelled exactly once.
    const QSet<MenuItemEx *> changed = std::exchange(m_unlabelled, {});
    for (MenuItemEx *menu : changed)
        labelEntries(menu);
    if (m_ownerDrawn && !changed.isEmpty())
        Redraw();
}

void MainMenuEx::clicked(qint32 id)
{
    // Disabled entries raise nothing, nor do items removed since. The item lives till its click is
    // handled: the handler may rebuild the menu it belongs to (the recent projects, the jobs).
    const MenuItemExPtr item = m_commands.value(id);
    if (item && item->m_enabled)
        emit OnItemClick(item.get());
}

} // namespace zaltor
