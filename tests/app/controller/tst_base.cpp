/*
 * Checks cBase, which builds the program's shared parts. Constructing one publishes it,
 * localization, settings and the three image lists through modMain's globals, and destroying it
 * sets them all back to null. Each slot therefore makes its own cBase and relies on the previous
 * one being gone. With a cBase in place, the slots check its four button looks, how PrepareButton
 * dresses an ImageButton from the 16-pixel list, how AddPluginPictures files each loaded plug-in's
 * icons, and how ImageList treats keys.
 */
#include "app/controller/cBase.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/program/modMain.h"
#include "contract/Error.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/plugins/filesystem/FsEngine.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

namespace {

// A 16 by 16 pixmap of one colour, so pictures can be told apart by the single pixel colorOf
// reads.
QPixmap filled(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// Reads the centre pixel at (8, 8). A null picture gives an invalid QColor, which equals none of
// the colours compared against, so a missing picture fails the check.
QColor colorOf(const QPixmap &picture)
{
    return picture.isNull() ? QColor() : picture.toImage().pixelColor(8, 8);
}

} // namespace

class TestBase : public QObject
{
    Q_OBJECT

private slots:
    void makesAndReleasesTheProgramObjects()
    {
        {
            // Kept in its own block so its destructor has run before the checks that every global
            // is null again.
            cBase base;
            QCOMPARE(modMain::gBase, &base);
            QVERIFY(base.DragDrop);
            QVERIFY(modMain::gLocalization);
            QVERIFY(modMain::gSettings);
            for (const auto &images : {modMain::Images16, modMain::Images32})
                for (const QString key : {"info", "alert", "question", "critical"}) {
                    QVERIFY(!images->Picture(key).isNull());
                    QVERIFY(!images->Picture(key + QStringLiteral("_d")).isNull());
                }
            QVERIFY(!modMain::Images16->Picture(QStringLiteral("plugin")).isNull());
            QVERIFY(!modMain::Images16->Picture(QStringLiteral("plugin_d")).isNull());
            // deviceIndependentSize divides out the device pixel ratio, so each list's pictures
            // measure 16 or 32 logical pixels whatever the screen's scaling.
            QCOMPARE(modMain::Images16->Picture(QStringLiteral("info")).deviceIndependentSize(),
                     QSizeF(16, 16));
            QCOMPARE(modMain::Images32->Picture(QStringLiteral("info")).deviceIndependentSize(),
                     QSizeF(32, 32));
            QVERIFY(modMain::ImagesPlugins);
        }
        QVERIFY(!modMain::gBase);
        QVERIFY(!modMain::gLocalization);
        QVERIFY(!modMain::gSettings);
        QVERIFY(!modMain::Images16);
        QVERIFY(!modMain::Images32);
        QVERIFY(!modMain::ImagesPlugins);
    }

    void fourLooks()
    {
        cBase base;
        // Builds a reference style with the same state and tool-bar flag and compares the fields
        // that make up a look; as the checks below show, state 0 is the default look, 1 hover and
        // 2 pressed.
        const auto same = [](const cButtonStyle &a, qint32 state, bool inToolBar) {
            cButtonStyle b;
            b.SetStyle(state, 2, inToolBar);
            return a.BorderColor == b.BorderColor && a.BorderStyle == b.BorderStyle &&
                   a.FillColor == b.FillColor && a.GradientFillColor == b.GradientFillColor &&
                   a.InToolBar == b.InToolBar;
        };
        QVERIFY(same(*base.ButtonDefault, 0, false));
        QVERIFY(same(*base.ButtonDefaultToolBar, 0, true));
        QVERIFY(same(*base.ButtonHover, 1, false));
        QVERIFY(same(*base.ButtonPressed, 2, false));
    }

    void prepareButton()
    {
        cBase base;
        // Added without a "_d" entry, so a key with no disabled form can be tried below.
        modMain::Images16->Add(QStringLiteral("plain"), QIcon(filled(Qt::green)));
        ImageButton button;
        // Set to another fill style first, so the check after the call shows PrepareButton sets
        // FillVertical itself.
        button.setFillStyle(1);
        button.setPicture(filled(Qt::red));
        button.setDisabledPicture(filled(Qt::gray));

        // Without a key the pictures stay; looks and size are given all the same.
        base.PrepareButton(&button, QString(), true);
        QCOMPARE(button.FillStyle(), ImageButton::FillVertical);
        QCOMPARE(button.StyleDefault(), base.ButtonDefaultToolBar);
        QCOMPARE(button.StyleHover(), base.ButtonHover);
        QCOMPARE(button.StylePressed(), base.ButtonPressed);
        QCOMPARE(button.size(), QSize(22, 22));
        QCOMPARE(colorOf(button.Picture()), QColor(Qt::red));

        // A missing key changes nothing; a key without "_d" keeps the disabled picture.
        base.PrepareButton(&button, QStringLiteral("nothing"), false);
        // The last argument picks the look: false gives ButtonDefault, true gave
        // ButtonDefaultToolBar.
        QCOMPARE(button.StyleDefault(), base.ButtonDefault);
        QCOMPARE(colorOf(button.Picture()), QColor(Qt::red));
        base.PrepareButton(&button, QStringLiteral("plain"), false);
        QCOMPARE(colorOf(button.Picture()), QColor(Qt::green));
        QCOMPARE(colorOf(button.DisabledPicture()), QColor(Qt::gray));

        base.PrepareButton(&button, QStringLiteral("info"), false);
        // A key that has a "_d" entry replaces both pictures, each taken from Images16.
        QCOMPARE(button.Picture().toImage(), modMain::Images16->Picture(QStringLiteral("info")).toImage());
        QCOMPARE(button.DisabledPicture().toImage(),
                 modMain::Images16->Picture(QStringLiteral("info_d")).toImage());
    }

    // Each loaded plug-in's location picture under "L" and its own under "P", with its name.
    void pluginPictures()
    {
        cBase base;
        test::FsEngine engine;
        QVERIFY(engine.loaded);
        base.AddPluginPictures(engine.front);
        for (const iPCPtr &plugin : engine.front.TemplatePlugins) {
            const cPluginProperties &properties = plugin->Properties();
            // Each icon is rendered at 16 by 16 logical pixels with the application's device pixel
            // ratio before the images are compared.
            QCOMPARE(modMain::ImagesPlugins->Picture(QStringLiteral("L") + properties.Name).toImage(),
                     properties.LocationIcon.pixmap(QSize(16, 16), qApp->devicePixelRatio()).toImage());
            QCOMPARE(modMain::ImagesPlugins->Picture(QStringLiteral("P") + properties.Name).toImage(),
                     properties.SmallIcon.pixmap(QSize(16, 16), qApp->devicePixelRatio()).toImage());
        }
        // Holds only if the file-system plug-in is among those FsEngine loads.
        QVERIFY(!modMain::ImagesPlugins->Picture(QStringLiteral("LFile System")).isNull());
        // Again, the pictures there stay.
        base.AddPluginPictures(engine.front);
    }

    void imageListKeys()
    {
        ImageList images(16);
        images.AddWithDisabled(QStringLiteral("Open"), QIcon(filled(Qt::red)));
        // Keys are looked up without regard to case, and AddWithDisabled also stores a greyed form
        // under the key plus "_d".
        QVERIFY(images.Exists(QStringLiteral("open")));
        QVERIFY(images.Exists(QStringLiteral("OPEN_d")));
        QCOMPARE(colorOf(images.Picture(QStringLiteral("open"))), QColor(Qt::red));
        // The greyed form differs from the picture.
        QVERIFY(colorOf(images.Picture(QStringLiteral("open_d"))) != QColor(Qt::red));
        // An unknown key gives a null picture rather than throwing.
        QVERIFY(images.Picture(QStringLiteral("missing")).isNull());
        // Adding under a key that already exists in another case throws Error, since the keys
        // compare without case.
        QVERIFY_THROWS_EXCEPTION(Error, images.Add(QStringLiteral("OPEN"), QIcon()));
    }
};

ZALTOR_TEST_MAIN(TestBase)
#include "tst_base.moc"
