#pragma once

#include "contract/Collection.h"

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStyle>

namespace zaltor {

// A table of pictures of one size, looked up by key (without regard to case).
class ImageList
{
public:
    explicit ImageList(int imageSize)
        : m_size(imageSize, imageSize)
    {}

    QSize ImageSize() const { return m_size; }

    // Adds a picture under key; a key that is there already throws Error.
    void Add(const QString &key, const QIcon &icon) { m_icons.add(key, icon); }
    // Adds the picture under key and its greyed form under key followed by "_d".
    void AddWithDisabled(const QString &key, const QIcon &icon);
    // Adds a picture without key, found by its 1-based position.
    void Add(const QIcon &icon) { m_icons.add(icon); }
    qsizetype Count() const { return m_icons.count(); }

    bool Exists(const QString &key) const { return m_icons.contains(key); }
    // The picture under key at the table's size, a null pixmap when there is none.
    QPixmap Picture(const QString &key) const;
    QIcon Icon(const QString &key) const { return m_icons.value(key); }
    // The picture at a 1-based position, a null icon past either end.
    QIcon IconAt(qsizetype position) const
    {
        return position >= 1 && position <= m_icons.count() ? m_icons.item(position) : QIcon();
    }

    // The desktop theme's icon of that name, else the style's standard one.
    static QIcon themeIcon(const QString &name, QStyle::StandardPixmap fallback);
    // The desktop theme's icon of that name, else the program's own picture of that key, for
    // pictures the style has none of.
    static QIcon themeIcon(const QString &name, const QString &ownPicture);
    // The desktop theme's icon of that name (none for an empty name), else the fallback. The theme
    // is asked for a name once: a look-up searches every folder of the theme.
    static QIcon themeIcon(const QString &name, const QIcon &fallback);

private:
    QSize m_size;
    Collection<QIcon> m_icons{KeyCompare::Text};
};

} // namespace zaltor
