/*
 * Tests SmartBar, a strip of ImageButtons placed in slots: each button and each spacer takes a
 * slot, and positions follow from the orientation, the button size and the spacers. Keys are
 * unique without regard to case, a group number makes latch or toggle buttons, and pictures come
 * from an attached ImageList. Helpers turn a thrown Error into "number description" text and read
 * the top-left pixel of a button's pictures, so tests compare plain strings and colours.
 */
#include "app/controls/ImageList.h"
#include "app/controls/SmartBar.h"
#include "contract/Error.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

using namespace zaltor;

namespace {

// Returns "<number> <description>" of a thrown Error, or an empty string when the call returns
// normally; other exceptions pass through.
QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Error &e) {
        return QString::number(e.number()) + QStringLiteral(" ") + e.description();
    }
    return QString();
}

// A single-coloured 16 x 16 icon, so any one pixel shows which image a button got.
QIcon filled(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// An invalid QColor when there is no picture, so a comparison fails instead of reading a null
// image.
QColor pictureColor(const ImageButton *button)
{
    return button->Picture().isNull() ? QColor() : button->Picture().toImage().pixelColor(0, 0);
}

QColor disabledColor(const ImageButton *button)
{
    return button->DisabledPicture().isNull() ? QColor()
                                              : button->DisabledPicture().toImage().pixelColor(0, 0);
}

// Clicks at (5, 5), inside the button's 22-pixel height.
void click(ImageButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

class TestSmartBar : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowEachOther()
    {
        SmartBar bar;
        ImageButton *a = bar.AddButton(QStringLiteral("a"));
        ImageButton *b = bar.AddButton(QStringLiteral("b"));
        bar.AddSpacer();
        ImageButton *c = bar.AddButton(QStringLiteral("c"));
        // Horizontal buttons are 23 x 22 at y 1 and step 23 from x 2; the spacer adds 10, so c
        // comes at 48 + 10 = 58.
        QCOMPARE(a->geometry(), QRect(2, 1, 23, 22));
        QCOMPARE(b->geometry(), QRect(25, 1, 23, 22));
        QCOMPARE(c->geometry(), QRect(58, 1, 23, 22));
        QCOMPARE(a->FillStyle(), ImageButton::FillVertical);

        // Without the spacer the third is at 48.
        SmartBar plain;
        plain.AddButton(QStringLiteral("a"));
        plain.AddButton(QStringLiteral("b"));
        QCOMPARE(plain.AddButton(QStringLiteral("c"))->x(), 48);

        // A spacer takes a slot of its own.
        QCOMPARE(bar.slotOf(a), 1);
        QCOMPARE(bar.slotOf(b), 2);
        QCOMPARE(bar.slotOf(c), 4);
        SmartBar spaced;
        spaced.AddButton(QStringLiteral("x"));
        spaced.AddSpacer();
        QCOMPARE(spaced.slotOf(spaced.AddButton(QStringLiteral("y"))), 3);

        QCOMPARE(bar.Buttons().keys(), (QStringList{"a", "b", "c"}));
        // Lookup ignores case, and an unknown key gives nullptr, not an error.
        QCOMPARE(bar.Button(QStringLiteral("B")), b);
        QCOMPARE(bar.Button(QStringLiteral("none")), nullptr);
        QVERIFY(c->isVisibleTo(&bar));
    }

    void verticalBar()
    {
        SmartBar bar;
        bar.setOrientation(SmartBar::OrientationVertical);
        ImageButton *a = bar.AddButton(QStringLiteral("a"));
        bar.AddSpacer();
        ImageButton *b = bar.AddButton(QStringLiteral("b"));
        // Vertical buttons start at (2, 2) and step by their height 22; the spacer adds 10: 2 + 22
        // + 10 = 34.
        QCOMPARE(a->geometry(), QRect(2, 2, 23, 22));
        QCOMPARE(b->geometry(), QRect(2, 34, 23, 22));
        QCOMPARE(a->FillStyle(), 1);
    }

    void styleKeepsPositions()
    {
        SmartBar bar;
        ImageButton *a = bar.AddButton(QStringLiteral("a"));
        ImageButton *b = bar.AddButton(QStringLiteral("b"));
        auto normal = std::make_shared<cButtonStyle>();
        auto hover = std::make_shared<cButtonStyle>();
        auto pressed = std::make_shared<cButtonStyle>();
        // The style sets the size to 22; existing buttons shrink in place, so b keeps x 25 and a
        // one-pixel gap follows a, which ends at 24.
        bar.UpdateButtonStyle(normal, hover, pressed, 22);
        QCOMPARE(a->geometry(), QRect(2, 1, 22, 22));
        QCOMPARE(b->geometry(), QRect(25, 1, 22, 22)); // a one-pixel gap
        QCOMPARE(b->StyleDefault(), normal);
        QCOMPARE(b->StyleHover(), hover);
        QCOMPARE(b->StylePressed(), pressed);

        // A later button copies the template, which took the looks and the size too.
        ImageButton *c = bar.AddButton(QStringLiteral("c"));
        // c comes at 48, the same as with unstyled buttons, so placement keeps a 23-pixel step
        // while the width is 22.
        QCOMPARE(c->geometry(), QRect(48, 1, 22, 22));
        QCOMPARE(c->StyleHover(), hover);
    }

    void groups()
    {
        SmartBar bar;
        // Group 1 makes latch buttons, group 0 a toggle, and the default a push button.
        ImageButton *first = bar.AddButton(QStringLiteral("first"), QString(), QString(), QString(), 1);
        ImageButton *second = bar.AddButton(QStringLiteral("second"), QString(), QString(), QString(), 1);
        ImageButton *toggle = bar.AddButton(QStringLiteral("toggle"), QString(), QString(), QString(), 0);
        ImageButton *push = bar.AddButton(QStringLiteral("push"));
        QCOMPARE(first->ButtonType(), ImageButton::ButtonLatch);
        QCOMPARE(toggle->ButtonType(), ImageButton::ButtonToggle);
        QCOMPARE(push->ButtonType(), ImageButton::ButtonPush);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));

        // The click is reported after the others of the group were released.
        QStringList clicks;
        // Records which group buttons are pressed when the signal arrives, to prove the release
        // happened first.
        connect(&bar, &SmartBar::ButtonClick, this, [&](const QString &key) {
            clicks.append(key + (first->Pressed() ? QStringLiteral("+1") : QString()) +
                          (second->Pressed() ? QStringLiteral("+2") : QString()));
        });

        const auto pressed = [&] {
            return QList<bool>{first->Pressed(), second->Pressed(), toggle->Pressed(), push->Pressed()};
        };
        click(first);
        QCOMPARE(pressed(), (QList<bool>{true, false, false, false}));
        click(second);
        QCOMPARE(pressed(), (QList<bool>{false, true, false, false}));
        // Clicking a pressed latch leaves it pressed, but the click is still reported.
        click(second);
        QCOMPARE(pressed(), (QList<bool>{false, true, false, false}));
        click(toggle);
        QCOMPARE(pressed(), (QList<bool>{false, true, true, false}));
        // A push button does not stay down and does not touch the latch or the toggle.
        click(push);
        QCOMPARE(pressed(), (QList<bool>{false, true, true, false}));
        click(toggle);
        QCOMPARE(pressed(), (QList<bool>{false, true, false, false}));
        QCOMPARE(clicks, (QStringList{"first+1", "second+2", "second+2", "toggle+2", "push+2", "toggle+2"}));
    }

    void keyErrors()
    {
        SmartBar bar;
        bar.AddButton(QStringLiteral("open"));
        // An empty key, a repeated key and a repeated key in another case each throw -1 with the
        // key appended.
        QCOMPARE(errorOf([&] { bar.AddButton(QString()); }),
                 QStringLiteral("-1 Index invalid or already existing: "));
        QCOMPARE(errorOf([&] { bar.AddButton(QStringLiteral("open")); }),
                 QStringLiteral("-1 Index invalid or already existing: open"));
        QCOMPARE(errorOf([&] { bar.AddButton(QStringLiteral("OPEN")); }),
                 QStringLiteral("-1 Index invalid or already existing: OPEN"));
        // Nothing was added: the next button follows the first.
        QCOMPARE(bar.Buttons().count(), 1);
        // A refused key takes no slot: save comes at 25 in slot 2.
        QCOMPARE(bar.AddButton(QStringLiteral("save"))->x(), 25);
        QCOMPARE(bar.slotOf(bar.Button(QStringLiteral("save"))), 2);
        QCOMPARE(bar.findChildren<ImageButton *>().size(), 3); // template and two buttons
    }

    void orientationIsFixedOnceAdded()
    {
        const QString refused =
            QStringLiteral("-1 The orientation can not be changed when buttons are already added");
        SmartBar bar;
        // Before anything is added the orientation may change any number of times.
        bar.setOrientation(SmartBar::OrientationVertical);
        bar.setOrientation(SmartBar::OrientationHorizontal);
        bar.AddButton(QStringLiteral("a"));
        QCOMPARE(errorOf([&] { bar.setOrientation(SmartBar::OrientationVertical); }), refused);
        QCOMPARE(bar.Orientation(), SmartBar::OrientationHorizontal);

        SmartBar spacerOnly;
        spacerOnly.AddSpacer();
        // A spacer alone already fixes the orientation.
        QCOMPARE(errorOf([&] { spacerOnly.setOrientation(SmartBar::OrientationVertical); }), refused);
    }

    void pictures()
    {
        ImageList images(16);
        images.Add(QStringLiteral("open"), filled(Qt::red));
        images.Add(QStringLiteral("open_d"), filled(Qt::gray));
        images.Add(QStringLiteral("save"), filled(Qt::green));
        images.Add(QStringLiteral("grey"), filled(Qt::darkGray));

        SmartBar bar;
        // Without an image list no picture is looked up.
        QVERIFY(bar.AddButton(QStringLiteral("open"))->Picture().isNull());
        bar.setImages(&images);
        // The third argument is the image key; the disabled picture is looked up under that key
        // plus "_d".
        ImageButton *open =
            bar.AddButton(QStringLiteral("Open2"), QStringLiteral("Open a project"), QStringLiteral("open"));
        QCOMPARE(pictureColor(open), QColor(Qt::red));
        QCOMPARE(disabledColor(open), QColor(Qt::gray));
        QCOMPARE(open->toolTip(), QStringLiteral("Open a project"));

        // The key stands for an empty image key; a missing "_d" leaves no disabled picture.
        ImageButton *save = bar.AddButton(QStringLiteral("save"));
        QCOMPARE(pictureColor(save), QColor(Qt::green));
        QVERIFY(save->DisabledPicture().isNull());

        // A fourth argument names the disabled picture instead of the "_d" lookup.
        ImageButton *own =
            bar.AddButton(QStringLiteral("own"), QString(), QStringLiteral("save"), QStringLiteral("grey"));
        QCOMPARE(pictureColor(own), QColor(Qt::green));
        QCOMPARE(disabledColor(own), QColor(Qt::darkGray));

        // A missing picture: the button is added all the same.
        ImageButton *missing = bar.AddButton(QStringLiteral("missing"));
        QVERIFY(missing->Picture().isNull());
        // Five buttons: the picture-less "open" added before the images counts too.
        QCOMPARE(bar.Buttons().count(), 5);
    }

    void enabledState()
    {
        SmartBar bar;
        ImageButton *a = bar.AddButton(QStringLiteral("a"));
        ImageButton *b = bar.AddButton(QStringLiteral("b"));
        // SetButtonEnabledState reaches every button added so far.
        bar.SetButtonEnabledState(false);
        QVERIFY(!a->isEnabled());
        QVERIFY(!b->isEnabled());
        bar.SetButtonEnabledState(true);
        QVERIFY(a->isEnabled());
    }

    void backgroundGradient()
    {
        SmartBar bar;
        bar.resize(100, 24);
        // Grabbed without showing, so the painted background alone is read.
        const QImage image = bar.grab().toImage();
        // The bottom colour is MergeColors of button face and shadow with 128; the rows run from
        // the window background to it over the bar's 24-pixel height.
        const qint32 merged =
            Graphics::MergeColors(Graphics::ColorFromSystemColor(Graphics::SysButtonFace),
                                  Graphics::ColorFromSystemColor(Graphics::SysButtonShadow), 128);
        const QList<qint32> rows = Graphics::GetGradientFromColor(
            Graphics::ColorFromSystemColor(Graphics::SysWindowBackground), merged, 24);
        QCOMPARE(image.pixelColor(50, 0), Graphics::qColor(rows[0]));
        QCOMPARE(image.pixelColor(50, 23), Graphics::qColor(rows[23]));
        // The two corners are painted in button face, not in the gradient.
        QCOMPARE(image.pixelColor(0, 0), Graphics::qColor(Graphics::SysButtonFace));
        QCOMPARE(image.pixelColor(99, 23), Graphics::qColor(Graphics::SysButtonFace));
    }
};

ZALTOR_TEST_MAIN(TestSmartBar)
#include "tst_smartbar.moc"
