#include "app/controls/ImageList.h"

#include <QApplication>
#include <QHash>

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

namespace {

// hicolor, the theme every other one falls back to, holds programs' icons only; asking it for a
// stock name searches every one of its folders in every icon folder in vain, each time.
bool stockTheme()
{
    static const bool stock = !QIcon::themeName().isEmpty() && QIcon::themeName() != u"hicolor";
    return stock;
}

// The theme's icon of that name, null where the theme has none; each name is asked once.
QIcon themed(const QString &name)
{
    static QHash<QString, QIcon> asked;
    if (name.isEmpty() || !stockTheme())
        return QIcon();
    auto found = asked.constFind(name);
    if (found == asked.cend()) {
        QIcon icon = QIcon::fromTheme(name);
        if (icon.isNull() || icon.availableSizes().isEmpty())
            icon = QIcon();
        found = asked.insert(name, icon);
    }
    return *found;
}

} // namespace

QIcon ImageList::themeIcon(const QString &name, const QIcon &fallback)
{
    const QIcon icon = themed(name);
    return icon.isNull() ? fallback : icon;
}

QIcon ImageList::themeIcon(const QString &name, QStyle::StandardPixmap fallback)
{
    const QIcon icon = themed(name);
    if (!icon.isNull())
        return icon;
    // The style reads its standard pictures from their files each time it is asked, and asks the
    // theme for them first only while the application follows the desktop's settings.
    static QHash<int, QIcon> standard;
    auto found = standard.constFind(int(fallback));
    if (found == standard.cend()) {
        const bool aware = QGuiApplication::desktopSettingsAware();
        QGuiApplication::setDesktopSettingsAware(aware && stockTheme());
        found = standard.insert(int(fallback), QApplication::style()->standardIcon(fallback));
        QGuiApplication::setDesktopSettingsAware(aware);
    }
    return *found;
}

QIcon ImageList::themeIcon(const QString &name, const QString &ownPicture)
{
    static const bool registered = (initControlPictures(), true);
    Q_UNUSED(registered)
    return themeIcon(name, QIcon(QStringLiteral(":/controls/pictures/") + ownPicture + QStringLiteral(".svg")));
}

} // namespace zaltor
