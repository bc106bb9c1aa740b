/*
 * Checks that ImageList::themeIcon returns the fallback it is given, not the theme's picture, when
 * the icon theme is hicolor. initTestCase installs a temporary hicolor theme that holds a red
 * go-up picture and points QIcon at it. The test slot then checks both the QIcon fallback and the
 * standard-pixmap fallback against that red picture.
 */
#include "app/controls/ImageList.h"
#include "tests/support/TestMain.h"

#include <QImage>

using namespace zaltor;

namespace {

QColor centre(const QIcon &icon)
{
    // Samples the centre of the 16-pixel rendering, so a solid fill shows up as a single colour.
    const QImage image = icon.pixmap(16, 16).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Where the desktop names no theme, the icon theme is hicolor, which holds programs' icons only:
// the stock pictures never search it, so a start doesn't stat every one of its folders.
class TestImageList : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_icons;

private slots:
    void initTestCase()
    {
        QVERIFY(m_icons.isValid());
        QDir(m_icons.path()).mkpath(QStringLiteral("hicolor/16x16/actions"));
        QFile index(m_icons.path() + QStringLiteral("/hicolor/index.theme"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // A minimal index.theme with one fixed-size directory, enough for QIcon to find the
        // picture saved below.
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nType=Fixed\n");
        index.close();
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(m_icons.path() + QStringLiteral("/hicolor/16x16/actions/go-up.png")));
        QIcon::setThemeSearchPaths({m_icons.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        // Proves the theme really offers go-up, so the checks below mean something.
        QVERIFY(!QIcon::fromTheme(QStringLiteral("go-up")).availableSizes().isEmpty());
    }

    void hicolorIsNotAskedForStockPictures()
    {
        QPixmap blue(16, 16);
        blue.fill(Qt::blue);
        // With hicolor as the theme, the blue fallback is used instead of the red themed picture.
        QCOMPARE(centre(ImageList::themeIcon(QStringLiteral("go-up"), QIcon(blue))), QColor(Qt::blue));

        const QIcon standard = ImageList::themeIcon(QStringLiteral("go-up"), QStyle::SP_ArrowUp);
        QVERIFY(!standard.isNull());
        // The standard arrow must come from the style, not from the red theme picture.
        QVERIFY(centre(standard) != QColor(Qt::red));
        // The result must not come from turning off desktop settings for the whole application.
        QVERIFY(QGuiApplication::desktopSettingsAware());
    }
};

ZALTOR_TEST_MAIN(TestImageList)
#include "tst_imagelist.moc"
