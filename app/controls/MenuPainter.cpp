/*
 * Paints a MainMenuEx's bar and popup entries in a flat look, as a proxy over the application's
 * style. For a menu or bar entry it finds the QAction laid out at exactly the option's rectangle,
 * maps it to its MenuItemEx, and paints from the item's state (enabled, separator, check state,
 * icon keys). Actions of no item go to the base style, save the scroll arrows of MenuRows, which
 * it draws itself. The sizes and margins are overridden to fit the fixed pixel layout below, and
 * the gradients come from what the MainMenuEx made in Initialize.
 */
#include "app/controls/MenuPainter.h"

#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "app/controls/MenuRows.h"
#include "engine/storage/Graphics.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace zaltor {

namespace {

// Pixels of an entry.
constexpr int PopupHeight = 22;
// Height of a separator entry.
constexpr int SeparatorHeight = 5;
// Added to the style's content width of each popup entry, separators included.
constexpr int PopupExtraWidth = 40;
// The room the menu bar gives an entry besides its text.
constexpr int BarExtraWidth = 20;
// Room added for a submenu's arrow; the arrow itself is drawn 4 pixels narrower.
constexpr int SubMenuArrowWidth = 12;
// Width of the gradient column at the left of popup entries; captions start further right, at
// PopupTextLeft.
constexpr int IconColumnWidth = 22;
constexpr int TextTop = 3;
constexpr int PopupTextLeft = 30;
constexpr int BarTextLeft = 10;
constexpr int IconLeft = 4;
constexpr int IconTop = 3;
// Room between an entry's caption and the widest key of its menu, and right of the keys.
constexpr int KeysGap = 24;
constexpr int KeysRight = 10;

// A light tint of the highlight colour: the selection box.
qint32 tint(qint32 opacity)
{
    return Graphics::MergeColors(Graphics::ColorFromSystemColor(Graphics::SysWindowBackground),
                                 Graphics::ColorFromSystemColor(Graphics::SysHighlight), opacity);
}

bool noKey(const QVariant &key)
{
    const QString text = key.toString();
    // A key of -1, stored as a number or as text, or an empty key means no icon.
    return text.isEmpty() || text == QLatin1String("-1");
}

// An entry's caption, its keyboard letter underlined as the style underlines them.
void printCaption(QPainter &painter, int left, int top, const QString &text, qint32 color)
{
    painter.save();
    painter.setPen(Graphics::qColor(color));
    painter.setBackgroundMode(Qt::TransparentMode);
    const QRect place(left, top, painter.fontMetrics().horizontalAdvance(text) + 1,
                      painter.fontMetrics().height());
    // Only the part before the tab is drawn; Qt::TextShowMnemonic turns "&x" into an underlined x.
    painter.drawText(place, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, text.section(u'\t', 0, 0));
    painter.restore();
}

// An entry's key, the text after its caption's tab, ending right at right.
void printKeys(QPainter &painter, int right, int top, const QString &text, qint32 color)
{
    // Everything after the first tab; an entry without a tab draws no keys.
    const QString keys = text.section(u'\t', 1);
    if (keys.isEmpty())
        return;
    painter.save();
    painter.setPen(Graphics::qColor(color));
    const int width = painter.fontMetrics().horizontalAdvance(keys) + 1;
    // The box starts width pixels left of right, so the keys end at right.
    painter.drawText(QRect(right - width, top, width, painter.fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop,
                     keys);
    painter.restore();
}

// The rectangle's edges as GDI counts them: right and bottom lie just outside.
struct Edges
{
    int left, top, right, bottom;
    // Example: QRect(10, 5, 20, 8) gives right 30 and bottom 13, where QRect::right() would give
    // 29.
    explicit Edges(const QRect &r)
        : left(r.x())
        , top(r.y())
        , right(r.x() + r.width())
        , bottom(r.y() + r.height())
    {}
};

} // namespace

// A fresh instance of the current style, made by name, becomes the base that this proxy owns, so
// the application's own style object is not taken over; parented to the menu, it goes with it.
MenuPainter::MenuPainter(MainMenuEx *menu)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    , m_menu(menu)
{
    setParent(menu);
}

QAction *MenuPainter::actionAt(const QWidget *widget, const QRect &rect)
{
    // The style is given only a rectangle, so the action is the one laid out exactly there; with
    // none, the result is null.
    if (const auto *menu = qobject_cast<const QMenu *>(widget)) {
        for (QAction *action : menu->actions())
            if (menu->actionGeometry(action) == rect)
                return action;
    } else if (const auto *bar = qobject_cast<const QMenuBar *>(widget)) {
        for (QAction *action : bar->actions())
            if (bar->actionGeometry(action) == rect)
                return action;
    }
    return nullptr;
}

MenuItemEx *MenuPainter::itemAt(const QWidget *widget, const QRect &rect) const
{
    return m_menu->itemOf(actionAt(widget, rect));
}

void MenuPainter::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                              const QWidget *widget) const
{
    const auto *menuOption = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (menuOption && (element == CE_MenuItem || element == CE_MenuBarItem)) {
        if (const MenuItemEx *item = itemAt(widget, option->rect)) {
            // A hidden item draws nothing at all.
            if (!item->Visible())
                return;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            if (element == CE_MenuBarItem)
                paintBarItem(*item, *menuOption, *painter);
            else
                paintPopupItem(*item, *menuOption, *painter, widget);
            painter->restore();
            return;
        }
        // An action of no item may be one of a long menu's scroll arrows, which MenuRows tells by
        // a non-zero arrowOf; anything else goes to the base style.
        if (const QAction *arrow = element == CE_MenuItem ? actionAt(widget, option->rect) : nullptr;
            MenuRows::arrowOf(arrow) != 0) {
            painter->save();
            paintArrow(*arrow, *menuOption, *painter, widget);
            painter->restore();
            return;
        }
    } else if (element == CE_MenuBarEmptyArea) {
        painter->save();
        // The bar's free area gets the same gradient as idle entries, so entries and free space
        // look the same.
        paintBarRows(*painter, option->rect);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MenuPainter::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    // A flat menu: the entries' background, a thin shadow-coloured frame.
    if (element == PE_PanelMenu) {
        // The menu's background is one flat fill.
        painter->fillRect(option->rect, Graphics::qColor(Graphics::SysButtonHighlight));
        return;
    }
    if (element == PE_FrameMenu) {
        const Edges e(option->rect);
        painter->save();
        Graphics::ChangePen(*painter, Graphics::SysButtonShadow);
        painter->setBrush(Qt::NoBrush);
        // Edges makes the frame cover the whole rectangle, with right and bottom just outside.
        Graphics::DrawRectangle(*painter, e.left, e.top, e.right, e.bottom);
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuPainter::paintBarRows(QPainter &painter, const QRect &area) const
{
    const Edges e(area);
    // Filled first: in a bar taller than the gradient, the rows below it show this colour.
    // Example: 30 pixels high gives gradient rows 0 to 22 and plain rows 23 to 29.
    painter.fillRect(area, Graphics::qColor(Graphics::SysMenu));
    const QList<qint32> &gradient = m_menu->BarGradient();
    for (int i = 0; i < area.height() && i < gradient.size(); ++i) {
        Graphics::ChangePen(painter, gradient[i]);
        Graphics::DrawLine(painter, e.left, e.top + i, e.right, e.top + i);
    }
}

void MenuPainter::paintBarItem(const MenuItemEx &item, const QStyleOptionMenuItem &option,
                               QPainter &painter) const
{
    const Edges e(option.rect);
    // Selected alone: under the pointer; sunken too: its menu is open.
    const bool open = option.state & State_Sunken;
    // Hot only while its menu is closed.
    const bool hot = (option.state & State_Selected) && !open;
    if (hot) {
        Graphics::ChangeBrush(painter, tint(30));
        Graphics::ChangePen(painter, Graphics::SysHighlight);
        Graphics::DrawRectangle(painter, e.left, e.top, e.right, e.bottom);
    } else if (open) {
        // A raised tab, open at the bottom towards its menu.
        Graphics::ChangeBrush(painter, Graphics::SysButtonHighlight);
        // Fill and edge both take the panel colour, so the tab joins the open menu below it.
        Graphics::ChangePen(painter, Graphics::SysButtonHighlight);
        Graphics::DrawRectangle(painter, e.left, e.top, e.right, e.bottom);
        Graphics::ChangePen(painter, Graphics::SysButtonShadow);
        Graphics::DrawLine(painter, e.left, e.top, e.right, e.top);
        Graphics::DrawLine(painter, e.left, e.top, e.left, e.bottom);
        // The right line is drawn at right - 1, inside the rectangle, because Edges' right lies
        // just outside; no bottom line is drawn.
        Graphics::DrawLine(painter, e.right - 1, e.top, e.right - 1, e.bottom);
    } else {
        // An idle entry repeats the bar's gradient behind its caption.
        paintBarRows(painter, option.rect);
    }
    // Disabled captions take the shadow colour.
    printCaption(painter, e.left + BarTextLeft, e.top + TextTop, option.text,
                 item.Enabled() ? Graphics::SysMenuText : Graphics::SysButtonShadow);
}

void MenuPainter::paintPopupItem(const MenuItemEx &item, const QStyleOptionMenuItem &option,
                                 QPainter &painter, const QWidget *widget) const
{
    const Edges e(option.rect);
    // Disabled entries and separators never show as selected, even under the pointer.
    const bool selected = (option.state & State_Selected) && item.Enabled() && !item.IsSeparator();
    if (selected) {
        Graphics::ChangeBrush(painter, tint(30));
        Graphics::ChangePen(painter, Graphics::SysHighlight);
    } else {
        Graphics::ChangeBrush(painter, Graphics::SysButtonHighlight);
        Graphics::ChangePen(painter, Graphics::SysButtonHighlight);
    }
    // The entry's background: the selection tint or the plain panel colour.
    Graphics::DrawRectangle(painter, e.left, e.top, e.right, e.bottom);

    if (item.IsSeparator()) {
        Graphics::ChangePen(painter, Graphics::SysButtonShadow);
        // A separator is a thin outlined line from the icon column's edge to the right, between
        // rows top + 1 and top + 3 of its 5 pixels.
        Graphics::DrawRectangle(painter, e.left + IconColumnWidth, e.top + 1, e.right - 1, e.top + 3);
    } else {
        const qint32 color = item.Enabled() ? Graphics::SysMenuText : Graphics::SysButtonShadow;
        printCaption(painter, e.left + PopupTextLeft, e.top + TextTop, option.text, color);
        // Keys end KeysRight pixels from the right edge, leaving room for a submenu arrow.
        printKeys(painter, e.right - KeysRight, e.top + TextTop, option.text, color);
    }

    // The gradient column is drawn over the background, except on the selected entry, whose tint
    // runs the full width.
    if (!selected) {
        const QList<qint32> &gradient = m_menu->IconColumnGradient();
        for (int i = 0; i < IconColumnWidth && i < gradient.size(); ++i) {
            Graphics::ChangePen(painter, gradient[i]);
            Graphics::DrawLine(painter, e.left + i, e.top, e.left + i, e.bottom);
        }
    }

    // State 2 frames the icon cell, filled with another tint when selected.
    if (item.CheckState() == 2) {
        Graphics::ChangeBrush(painter,
                              selected ? tint(70) : Graphics::ColorFromSystemColor(Graphics::SysMenu));
        Graphics::ChangePen(painter, Graphics::SysHighlight);
        Graphics::DrawRectangle(painter, e.left + 1, e.top + 1, e.left + 20, e.bottom - 1);
    }

    if (item.IsSeparator())
        return;
    const QString key = iconKey(item);
    // Drawn only when the image list has the key; otherwise no icon shows.
    if (!key.isEmpty() && m_menu->Icons && m_menu->Icons->Exists(key))
        Graphics::PaintTransparentStdPic(painter, e.left + IconLeft, e.top + IconTop,
                                         m_menu->Icons->Icon(key));

    // The arrow of an entry that opens a menu, as the style draws it.
    if (option.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A copy of the option narrowed to the arrow's box at the right edge, coloured like the
        // caption, goes to the base style.
        QStyleOption arrow = option;
        arrow.rect = QRect(e.right - SubMenuArrowWidth, e.top, SubMenuArrowWidth - 4, option.rect.height());
        arrow.palette.setColor(
            QPalette::ButtonText,
            Graphics::qColor(item.Enabled() ? Graphics::SysMenuText : Graphics::SysButtonShadow));
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, &painter, widget);
    }
}

void MenuPainter::paintArrow(const QAction &arrow, const QStyleOptionMenuItem &option, QPainter &painter,
                             const QWidget *widget) const
{
    painter.fillRect(option.rect, Graphics::qColor(Graphics::SysButtonHighlight));
    QStyleOption glyph = option;
    // Centred across the entry, SubMenuArrowWidth wide and as tall as the entry.
    glyph.rect = QRect(option.rect.center().x() - SubMenuArrowWidth / 2, option.rect.y(), SubMenuArrowWidth,
                       option.rect.height());
    // Greyed where it scrolls no further.
    const QColor colour =
        Graphics::qColor(MenuRows::arrowScrolls(&arrow) ? Graphics::SysMenuText : Graphics::SysButtonShadow);
    glyph.palette.setColor(QPalette::ButtonText, colour);
    glyph.palette.setColor(QPalette::WindowText, colour);
    // Drawn as enabled; the grey of an arrow at its end comes from the palette set above.
    glyph.state |= State_Enabled;
    // A negative arrowOf is the up arrow, a positive one the down arrow.
    QProxyStyle::drawPrimitive(MenuRows::arrowOf(&arrow) < 0 ? PE_IndicatorArrowUp : PE_IndicatorArrowDown, &glyph,
                               &painter, widget);
}

QString MenuPainter::iconKey(const MenuItemEx &item) const
{
    // Without its own icon, the item shows the checked glyph for state 1 or the unchecked one for
    // -1, and nothing for states 0 and 2. With its own icon, the disabled icon wins while the item
    // is disabled and has one. Example: no IconKey, state -1 and IconKeyUnChecked set give that
    // key.
    if (noKey(item.IconKey)) {
        if (item.CheckState() == 1 && !noKey(m_menu->IconKeyChecked))
            return m_menu->IconKeyChecked.toString();
        if (item.CheckState() == -1 && !noKey(m_menu->IconKeyUnChecked))
            return m_menu->IconKeyUnChecked.toString();
        return QString();
    }
    if (!item.Enabled() && !noKey(item.DisabledIconKey))
        return item.DisabledIconKey.toString();
    return item.IconKey.toString();
}

QSize MenuPainter::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                    const QWidget *widget) const
{
    const auto *menuOption = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (menuOption && type == CT_MenuItem) {
        // Separators get a fixed height of 5 pixels.
        if (menuOption->menuItemType == QStyleOptionMenuItem::Separator)
            return QSize(size.width() + PopupExtraWidth, SeparatorHeight);
        const int arrow = menuOption->menuItemType == QStyleOptionMenuItem::SubMenu ? SubMenuArrowWidth : 0;
        // The menu adds the widest key's room to what this gives.
        const int keys = menuOption->reservedShortcutWidth > 0 ? KeysGap : 0;
        // Example: text 100 wide, with a submenu and keys in its menu, gives 100 + 40 + 12 + 24 =
        // 176 by 22.
        return QSize(size.width() + PopupExtraWidth + arrow + keys, PopupHeight);
    }
    if (menuOption && type == CT_MenuBarItem)
        return QSize(size.width() + BarExtraWidth,
                     QProxyStyle::sizeFromContents(type, option, size, widget).height());
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int MenuPainter::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // The bar's entries stand side by side on its gradient.
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuBarPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
        // No margins and no spacing: bar entries meet edge to edge, and popup entries sit flush
        // against the frame.
        return 0;
    case PM_MenuPanelWidth:
        // One pixel, the width of the frame drawn for PE_FrameMenu.
        return 1;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

} // namespace zaltor
