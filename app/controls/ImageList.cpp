#include "app/controls/ImageList.h"

#include <QApplication>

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

} // namespace zaltor
