#include "app/controls/ImageList.h"

#include <QApplication>

// The pictures live in the program's static library: a program links them only when asked to.
static void initControlPictures()
{
    Q_INIT_RESOURCE(ZaltorControls);
}

namespace zaltor {

void ImageList::AddWithDisabled(const QString &key, const QIcon &icon)
{
    Add(key, icon);
    QIcon disabled;
    for (const qreal ratio : {1.0, 2.0})
        disabled.addPixmap(icon.pixmap(m_size, ratio, QIcon::Disabled));
    Add(key + QStringLiteral("_d"), disabled);
}

QPixmap ImageList::Picture(const QString &key) const
{
    const QIcon *icon = m_icons.find(key);
    if (!icon)
        return QPixmap();
    return icon->pixmap(m_size, qApp->devicePixelRatio());
}

QIcon ImageList::themeIcon(const QString &name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

QIcon ImageList::themeIcon(const QString &name, const QString &ownPicture)
{
    static const bool registered = (initControlPictures(), true);
    Q_UNUSED(registered)
    return QIcon::fromTheme(
        name, QIcon(QStringLiteral(":/controls/pictures/") + ownPicture + QStringLiteral(".svg")));
}

} // namespace zaltor
