#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>

class QAction;
class QMenu;
class QPoint;

namespace zaltor {

class MainMenuEx;
class MenuItemEx;

// A row of a long menu: the item its entry stands for.
struct MenuRow
{
    QString Key;
    QString Caption;
    QVariant Tag;
};

// The rows of a menu too long for the screen (a project's jobs), shown in one column a screenful
// at a time: only the rows in view have items and entries, made as they come into view, so the
// menu opens at once however many rows it has. Arrows above and below scroll it while the pointer
// rests on them, as the wheel does; Up and Down scroll on past the ends of the view (and from the
// last row round to the first), Page Up and Page Down move a page, Home and End to the first and
// last row, and Enter chooses a row as in any menu.
class MenuRows : public QObject
{
    Q_OBJECT

public:
    using RowAt = std::function<MenuRow(qint32 row)>;

    // The rows of the item's menu, from row 0 in view, shown rows at a time; the menu holds no
    // other entries.
    MenuRows(MainMenuEx &owner, MenuItemEx &item, qint32 count, RowAt rowAt, qint32 shown);

    // How many entries of a row's height the menu shows within height pixels, its frame besides.
    static qint32 fitting(QMenu &menu, int height);

    qint32 count() const { return m_count; }
    // The first row in view, and how many are in view.
    qint32 first() const { return m_first; }
    qint32 shown() const { return m_shown; }
    // Brings the rows from first on into view, as far as there are rows to fill the view.
    void scrollTo(qint32 first);

    // Whether the action is one of the arrows: -1 the upper, 1 the lower, 0 neither; and whether
    // it scrolls any further.
    static int arrowOf(const QAction *action);
    static bool arrowScrolls(const QAction *action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MenuItemEx *item() const;
    QMenu *menu() const;
    // The row of the active entry, -1 for none.
    qint32 activeRow() const;
    // Brings the row into view and makes its entry the active one.
    void activate(qint32 row);
    // Up, Down, Page Up, Page Down, Home and End; false for another key.
    bool key(int key);
    // Scrolls while the pointer rests on an arrow that scrolls.
    void pointerAt(const QPoint &position);

    MainMenuEx &m_owner;
    // The item is found by its key each time: it may go while the menu is open.
    QString m_key;
    qint32 m_count;
    RowAt m_rowAt;
    qint32 m_shown;
    qint32 m_first = 0;
    QPointer<QAction> m_up;
    QPointer<QAction> m_down;
    QTimer m_repeat;
    int m_direction = 0;
    int m_wheel = 0;
};

} // namespace zaltor
