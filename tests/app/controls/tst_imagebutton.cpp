/*
 * Drives ImageButton and cButtonStyle through style tables, clicks, keys, hover and painting, and
 * reads pixels of grabbed faces to check the results. Every expected colour comes from the fixed
 * palette that is installed before data rows are built and before each test, so system colours
 * resolve to known values. The helpers build solid or gradient styles and plain pictures, and send
 * enter and leave events without a real pointer. Most tests never show the button and read its
 * 22-pixel default face through grab().
 */
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/cButtonStyle.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

using namespace zaltor;

namespace {

// Known desktop colours, so looks and faces can be computed.
QPalette knownPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x78, 0xD7));
    palette.setColor(QPalette::Button, QColor(0xF0, 0xF0, 0xF0));
    palette.setColor(QPalette::Dark, QColor(0xA0, 0xA0, 0xA0));
    palette.setColor(QPalette::Shadow, QColor(0x69, 0x69, 0x69));
    palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    return palette;
}

// Turns a qint32 colour, whether a plain value or a system colour code, into the QColor that
// grabbed pixels are compared with.
QColor rgb(qint32 color)
{
    return Graphics::qColor(color);
}

// A GradientFillColor of -1 gives a single-colour face; borderStyle and border are only set when a
// test checks the edge.
cButtonStylePtr solid(qint32 fill, qint32 borderStyle = 0, qint32 border = 0)
{
    auto style = std::make_shared<cButtonStyle>();
    style->FillColor = fill;
    style->GradientFillColor = -1;
    style->BorderStyle = borderStyle;
    style->BorderColor = border;
    return style;
}

// BorderStyle 0 keeps a border out of the gradient pixels; inToolBar decides between square and
// rounded corners.
cButtonStylePtr gradient(qint32 from, qint32 to, bool inToolBar)
{
    auto style = std::make_shared<cButtonStyle>();
    style->FillColor = from;
    style->GradientFillColor = to;
    style->BorderStyle = 0;
    style->InToolBar = inToolBar;
    return style;
}

QPixmap filled(const QColor &color, int size = 16)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

// grab() renders an unshown widget, so the face can be read without a window.
QImage faceOf(ImageButton &button)
{
    return button.grab().toImage();
}

void sendEnter(QWidget *widget)
{
    // Local and global positions are both given so the button treats this as the pointer arriving
    // at (5, 5) with no real mouse.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

constexpr qint32 red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;

} // namespace

class TestImageButton : public QObject
{
    Q_OBJECT

private slots:
    // The data functions compute with the same colours as the tests.
    void initTestCase() { QApplication::setPalette(knownPalette()); }
    // One test installs its own palette, so the known one is put back before every test to keep
    // other expectations valid.
    void init() { QApplication::setPalette(knownPalette()); }

    void styles_data()
    {
        QTest::addColumn<qint32>("state");
        QTest::addColumn<qint32>("kind");
        QTest::addColumn<qint32>("borderStyle");
        QTest::addColumn<qint32>("fill");
        QTest::addColumn<qint32>("gradientFill");
        QTest::addColumn<qint32>("border");

        // Resolved values and raw system codes are mixed on purpose: some fields keep the code,
        // and others hold a colour merged from resolved values.
        const auto rgbOf = &Graphics::ColorFromSystemColor;
        const qint32 highlight = rgbOf(Graphics::SysHighlight);
        // State 0 keeps fill and border as system codes and sets the gradient to an even 128 merge
        // of face and shadow.
        QTest::newRow("normal") << 0 << 2 << 0 << Graphics::SysWindowBackground
                                << Graphics::MergeColors(rgbOf(Graphics::SysButtonFace),
                                                         rgbOf(Graphics::SysButtonShadow), 128)
                                << Graphics::SysButtonShadow;
        // Hover tints the window colour with the highlight at weight 30, drops the gradient (-1)
        // and uses the resolved highlight as border; pressed uses weight 80 and a border merged
        // from the dark shadow.
        QTest::newRow("hover") << 1 << 2 << 1
                               << Graphics::MergeColors(rgbOf(Graphics::SysWindowBackground), highlight, 30)
                               << -1 << highlight;
        QTest::newRow("pressed") << 2 << 2 << 1
                                 << Graphics::MergeColors(rgbOf(Graphics::SysWindowBackground), highlight, 80)
                                 << -1
                                 << Graphics::MergeColors(rgbOf(Graphics::Sys3DDarkShadow), highlight, 128);
        // Unknown states and kinds keep the colours a new look has.
        QTest::newRow("other state") << 7 << 2 << 1 << Graphics::SysButtonFace << -1
                                     << Graphics::SysButtonShadow;
        QTest::newRow("other kind") << 1 << 1 << 1 << Graphics::SysButtonFace << -1
                                    << Graphics::SysButtonShadow;
    }
    void styles()
    {
        QFETCH(qint32, state);
        QFETCH(qint32, kind);
        QFETCH(qint32, borderStyle);
        QFETCH(qint32, fill);
        QFETCH(qint32, gradientFill);
        QFETCH(qint32, border);
        // Each row must hold with and without the toolbar flag, which SetStyle only stores.
        for (const bool inToolBar : {false, true}) {
            cButtonStyle style;
            style.SetStyle(state, kind, inToolBar);
            QCOMPARE(style.BorderStyle, borderStyle);
            QCOMPARE(style.FillColor, fill);
            QCOMPARE(style.GradientFillColor, gradientFill);
            QCOMPARE(style.BorderColor, border);
            QCOMPARE(style.Shape, 0);
            QCOMPARE(style.InToolBar, inToolBar);
        }
    }

    void clicks_data()
    {
        QTest::addColumn<qint32>("type");
        QTest::addColumn<bool>("pressedBefore");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<bool>("pressedAfter");
        QTest::addColumn<int>("clicks");

        // Each type is tried from both starting states, released at (10, 10) inside or at (60, 60)
        // outside the 22-pixel face.
        const QList<QPair<qint32, const char *>> types{{ImageButton::ButtonPush, "push"},
                                                       {ImageButton::ButtonToggle, "toggle"},
                                                       {ImageButton::ButtonLatch, "latch"}};
        for (const auto &[type, name] : types)
            for (const bool before : {false, true}) {
                // A toggle flips; a latch and a push button pressed by code stay pressed; a push
                // button is never pressed by a click.
                const bool after = type == ImageButton::ButtonToggle  ? !before
                                   : type == ImageButton::ButtonLatch ? true
                                                                      : before;
                QTest::addRow("%s %s, released inside", name, before ? "pressed" : "up")
                    << type << before << true << after << 1;
                // Releasing outside never clicks and leaves the pressed state as it was.
                QTest::addRow("%s %s, released outside", name, before ? "pressed" : "up")
                    << type << before << false << before << 0;
            }
    }
    void clicks()
    {
        QFETCH(qint32, type);
        QFETCH(bool, pressedBefore);
        QFETCH(bool, inside);
        QFETCH(bool, pressedAfter);
        QFETCH(int, clicks);

        ImageButton button;
        button.setButtonType(type);
        button.setPressed(pressedBefore);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &ImageButton::Click);
        QSignalSpy down(&button, &ImageButton::MouseDown);
        QSignalSpy up(&button, &ImageButton::MouseUp);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, inside ? QPoint(10, 10) : QPoint(60, 60));
        QCOMPARE(button.Pressed(), pressedAfter);
        QCOMPARE(clicked.count(), clicks);
        // MouseDown and MouseUp fire once each, even when the release lands outside and no Click
        // follows.
        QCOMPARE(down.count(), 1);
        QCOMPARE(up.count(), 1);
    }

    void spaceClicksAFocusedButton()
    {
        ImageButton button;
        button.setButtonType(ImageButton::ButtonToggle);
        QSignalSpy clicked(&button, &ImageButton::Click);
        // The button is never shown; the key event alone clicks it, and a toggle that starts up
        // ends pressed.
        QTest::keyClick(&button, Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(button.Pressed());
    }

    void verticalGradientFace_data()
    {
        QTest::addColumn<bool>("inToolBar");
        QTest::newRow("rounded corners") << false;
        QTest::newRow("square corners") << true;
    }
    void verticalGradientFace()
    {
        QFETCH(bool, inToolBar);
        ImageButton button;
        button.setStyleDefault(gradient(0x000000, 0xFFFFFF, inToolBar));
        button.SetPixelSize(22);
        const QImage face = faceOf(button);
        QCOMPARE(face.size(), QSize(22, 22));

        // One colour a row: row 0 the first colour, row 21 merged at round(255 / 22 * 21) = 243.
        const QList<qint32> rows = Graphics::GetGradientFromColor(0x000000, 0xFFFFFF, 22);
        // Rows are sampled at column 5, away from the corners, so each must match its own gradient
        // entry.
        for (const int y : {0, 1, 11, 20, 21})
            QCOMPARE(face.pixelColor(5, y), rgb(rows[y]));
        QCOMPARE(face.pixelColor(5, 21), QColor(243, 243, 243));
        const QColor corner = inToolBar ? QColor() : rgb(Graphics::SysButtonFace);
        // Square corners take the row colour; rounded ones show the resolved button face instead.
        for (const QPoint &p : {QPoint(0, 0), QPoint(21, 0), QPoint(0, 21), QPoint(21, 21)})
            QCOMPARE(face.pixelColor(p), inToolBar ? rgb(rows[p.y()]) : corner);
        // Next to a corner the row colour shows.
        QCOMPARE(face.pixelColor(1, 0), rgb(rows[0]));
        QCOMPARE(face.pixelColor(20, 21), rgb(rows[21]));
    }

    void horizontalGradientFace()
    {
        // 22 columns from a gradient of 27 colours, skipping the first five; no corners.
        ImageButton button;
        // Fill style 1 switches the gradient to run across columns.
        button.setFillStyle(1);
        button.setStyleDefault(gradient(0x000000, 0xFFFFFF, false));
        const QImage face = faceOf(button);
        const QList<qint32> columns = Graphics::GetGradientFromColor(0x000000, 0xFFFFFF, 27);
        // Column x reads entry x + 5, so the last column 21 takes entry 26, the final colour of
        // the 27.
        for (const int x : {0, 1, 20, 21})
            for (const int y : {0, 10, 21})
                QCOMPARE(face.pixelColor(x, y), rgb(columns[x + 5]));
    }

    void solidFaceKeepsItsSystemColour()
    {
        // Border style 1 draws the border colour on the outer pixels, seen at both opposite
        // corners.
        cButtonStylePtr style = solid(Graphics::SysHighlight, 1, Graphics::SysButtonShadow);
        ImageButton button;
        button.setStyleDefault(style);
        QImage face = faceOf(button);
        QCOMPARE(face.pixelColor(5, 5), rgb(Graphics::SysHighlight));
        QCOMPARE(face.pixelColor(0, 0), rgb(Graphics::SysButtonShadow));
        QCOMPARE(face.pixelColor(21, 21), rgb(Graphics::SysButtonShadow));
        // Painting resolved the colours without changing the look: it follows the desktop.
        QCOMPARE(style->FillColor, Graphics::SysHighlight);
        QCOMPARE(style->BorderColor, Graphics::SysButtonShadow);
        QPalette palette = knownPalette();
        // Only the palette changes here, so the new centre colour proves that the code is resolved
        // at each paint.
        palette.setColor(QPalette::Highlight, QColor(10, 20, 30));
        QApplication::setPalette(palette);
        face = faceOf(button);
        QCOMPARE(face.pixelColor(5, 5), QColor(10, 20, 30));
    }

    void pictureSitsLeftOfTheCentreAndMovesWhilePressed()
    {
        ImageButton button;
        button.setStyleDefault(solid(blue));
        button.setStylePressed(solid(green));
        button.setPicture(filled(Qt::red));
        // round(22 / 2.1 - 8) = 2: the picture covers 2..17.
        QImage face = faceOf(button);
        QCOMPARE(face.pixelColor(2, 2), QColor(Qt::red));
        QCOMPARE(face.pixelColor(17, 17), QColor(Qt::red));
        QCOMPARE(face.pixelColor(1, 1), rgb(blue));
        QCOMPARE(face.pixelColor(18, 18), rgb(blue));

        // Pressing moves the picture one pixel down and right, to 3..18, which uncovers (2, 2) in
        // the pressed fill.
        button.setPressed(true);
        face = faceOf(button);
        QCOMPARE(face.pixelColor(2, 2), rgb(green));
        QCOMPARE(face.pixelColor(3, 3), QColor(Qt::red));
        QCOMPARE(face.pixelColor(18, 18), QColor(Qt::red));

        // A larger button centres the same way: round(40 / 2.1 - 8) = 11.
        button.setPressed(false);
        // 40 / 2.1 = 19.05, minus 8 is 11.05, so the picture starts at 11 and pixel 10 stays face.
        button.SetPixelSize(40);
        face = faceOf(button);
        QCOMPARE(face.pixelColor(11, 11), QColor(Qt::red));
        QVERIFY(face.pixelColor(10, 10) != QColor(Qt::red));
    }

    void disabledPicture()
    {
        ImageButton button;
        button.setPicture(filled(Qt::red));
        // At this point only a normal picture is set, so disabling must keep it.
        button.setEnabled(false);
        // Without a disabled picture the normal one stays.
        QCOMPARE(faceOf(button).pixelColor(8, 8), QColor(Qt::red));
        button.setEnabled(true);

        button.setDisabledPicture(filled(Qt::blue));
        // Picture() follows the enabled state: it returns the normal picture now and the disabled
        // one after setEnabled(false).
        QCOMPARE(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
        button.setEnabled(false);
        QCOMPARE(faceOf(button).pixelColor(8, 8), QColor(Qt::blue));
        QCOMPARE(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::blue));
        // A new picture shows also while disabled.
        button.setPicture(filled(Qt::green));
        QCOMPARE(faceOf(button).pixelColor(8, 8), QColor(Qt::green));
        button.setEnabled(true);
        QCOMPARE(faceOf(button).pixelColor(8, 8), QColor(Qt::green));

        // A disabled button does not hover.
        QSignalSpy over(&button, &ImageButton::MouseOver);
        button.setEnabled(false);
        sendEnter(&button);
        QCOMPARE(over.count(), 0);
    }

    void hoverAndLeave()
    {
        ImageButton button;
        button.setStyleDefault(solid(blue));
        button.setStyleHover(solid(red));
        button.setStylePressed(solid(green));
        QSignalSpy over(&button, &ImageButton::MouseOver);
        QSignalSpy out(&button, &ImageButton::MouseOut);

        sendEnter(&button);
        QCOMPARE(over.count(), 1);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(red));
        // A second enter without a leave in between does not report MouseOver again.
        sendEnter(&button);
        QCOMPARE(over.count(), 1);
        sendLeave(&button);
        QCOMPARE(out.count(), 1);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(blue));

        // A pressed button keeps its pressed look through hovering and leaving.
        button.setPressed(true);
        sendEnter(&button);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(green));
        sendLeave(&button);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(green));
    }

    void latchReleasedByCode()
    {
        ImageButton button;
        button.setButtonType(ImageButton::ButtonLatch);
        button.setStyleDefault(solid(blue));
        button.setStyleHover(solid(red));
        button.setStylePressed(solid(green));
        QSignalSpy out(&button, &ImageButton::MouseOut);

        // The pointer is elsewhere: the normal face shows at once.
        button.setPressed(true);
        button.setPressed(false);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(blue));
        sendEnter(&button);
        sendLeave(&button);
        QCOMPARE(out.count(), 1); // nothing is left to skip

        // The pointer is over it: the pressed face stays until the pointer leaves, and that leave
        // is not reported.
        out.clear();
        sendEnter(&button);
        // While the pointer is over the latch, releasing it by code keeps the pressed face until
        // the pointer leaves; that leave clears the face without emitting MouseOut.
        button.setPressed(true);
        button.setPressed(false);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(green));
        sendLeave(&button);
        QCOMPARE(out.count(), 0);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(blue));
    }

    void styleWritesRepaintOnlyTheirOwnState()
    {
        ImageButton button;
        button.setStyleDefault(solid(blue));
        // Setting the hover and pressed looks while neither state is active must not change the
        // normal face.
        button.setStyleHover(solid(red));
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(blue));
        button.setStylePressed(solid(green));
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(blue));

        button.setPressed(true);
        // While pressed, a new default look is stored but does not show; a new pressed look does
        // show at once.
        button.setStyleDefault(solid(red));
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(green));
        button.setStylePressed(solid(0x808080));
        QCOMPARE(faceOf(button).pixelColor(5, 5), QColor(128, 128, 128));

        // FillStyle repaints with the look of the state.
        button.setPressed(false);
        // Back in the normal state, the red default stored earlier shows once the fill style
        // changes.
        button.setFillStyle(1);
        QCOMPARE(faceOf(button).pixelColor(5, 5), rgb(red));
    }

    void pushButtonClickShowsTheNormalFace()
    {
        ImageButton button;
        button.setStyleDefault(solid(blue));
        button.setStylePressed(solid(green));
        button.setPicture(filled(Qt::red));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        // While held down, a push button shows the pressed fill at (20, 20) and the picture
        // shifted to cover (18, 18).
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(faceOf(button).pixelColor(20, 20), rgb(green));
        QCOMPARE(faceOf(button).pixelColor(18, 18), QColor(Qt::red));
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        // After release a push button is not left pressed, so the picture returns to 2..17 and
        // (18, 18) shows the normal fill.
        QCOMPARE(faceOf(button).pixelColor(20, 20), rgb(blue));
        QCOMPARE(faceOf(button).pixelColor(18, 18), rgb(blue));
    }

    void pixelSize()
    {
        ImageButton button;
        button.SetPixelSize(22);
        QCOMPARE(button.size(), QSize(22, 22));
        // The first argument sets the height and the second the width, so (20, 30) gives a
        // 30-wide, 20-high button.
        button.SetPixelSize(20, 30);
        QCOMPARE(button.size(), QSize(30, 20));
    }

    void picturesFromAList()
    {
        ImageList images(16);
        images.Add(QStringLiteral("red"), QIcon(filled(Qt::red)));
        images.Add(QStringLiteral("red_d"), QIcon(filled(Qt::gray)));
        ImageButton button;
        // The lookup of "RED" finds the entry added as "red", so names match without regard to
        // case.
        button.setPicturesFrom(images, QStringLiteral("RED"), QStringLiteral("red_d"));
        QCOMPARE(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(button.DisabledPicture().toImage().pixelColor(0, 0), QColor(Qt::gray));
        // Missing entries leave the pictures as they are.
        button.setPicturesFrom(images, QStringLiteral("blue"), QStringLiteral("blue_d"));
        QCOMPARE(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(button.DisabledPicture().toImage().pixelColor(0, 0), QColor(Qt::gray));
    }
};

ZALTOR_TEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
