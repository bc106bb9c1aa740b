#pragma once

#include <QProxyStyle>

class QAction;
class QStyleOptionMenuItem;

namespace zaltor {

class MainMenuEx;
class MenuItemEx;

// Measures and paints the entries of an owner-drawn MainMenuEx, set as the style of its menu bar
// and menus: popup entries 22 pixels high on a light background with a 22-pixel icon column in a
// gradient, a selection box in a light tint of the highlight colour, icons and check glyphs from
// the menu's image list, separators 5 pixels high with an etched line; the menu bar in a vertical
// gradient. Entries of other actions are left to the style below.
class MenuPainter : public QProxyStyle
{
public:
    explicit MenuPainter(MainMenuEx *menu);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    // The entry the menu or menu bar paints in that rectangle, and its item.
    static QAction *actionAt(const QWidget *widget, const QRect &rect);
    MenuItemEx *itemAt(const QWidget *widget, const QRect &rect) const;
    // An arrow of a menu that scrolls (MenuRows).
    void paintArrow(const QAction &arrow, const QStyleOptionMenuItem &option, QPainter &painter,
                    const QWidget *widget) const;
    void paintBarItem(const MenuItemEx &item, const QStyleOptionMenuItem &option, QPainter &painter) const;
    void paintPopupItem(const MenuItemEx &item, const QStyleOptionMenuItem &option, QPainter &painter,
                        const QWidget *widget) const;
    // Rows of the bar's gradient across the area, from its top; what lies lower keeps the menu colour.
    void paintBarRows(QPainter &painter, const QRect &area) const;
    // The image key drawn for the item, empty for none.
    QString iconKey(const MenuItemEx &item) const;

    MainMenuEx *m_menu;
};

} // namespace zaltor
