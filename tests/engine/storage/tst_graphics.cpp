/*
 * Checks the Graphics helpers against Qt: packing and blending of colours, gradients, the mapping
 * from system-colour indices to palette roles, and drawing of lines, rectangles, text and masked
 * copies through a QPainter. Colours travel as qint32 in 0x00BBGGRR form, with red in the low
 * byte. Each drawing test paints into a small white QImage and reads the pixels back. The palette
 * tests change the application palette and reset it to a default QPalette before they return, so
 * later tests start from the default.
 */
#include "contract/Error.h"
#include "engine/storage/Graphics.h"
#include "tests/support/TestMain.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

using namespace zaltor;

namespace {

// With the same value in every channel, these two read the same under any channel order.
constexpr qint32 black = 0x000000;
constexpr qint32 white = 0xFFFFFF;

// Puts one level into all three channels, so grey(128) packs to 0x808080; the quint8 casts keep
// only the low 8 bits of the level.
qint32 grey(int level)
{
    return Graphics::ColorFromRGB(RGBColor{quint8(level), quint8(level), quint8(level)});
}

// A white image on which a routine draws in black; the black pixels come back as a picture of
// "#" and "." rows.
template <typename Draw> QStringList drawn(int width, int height, Draw draw)
{
    // RGB32 pixels read back as opaque colours, so they can be compared exactly with
    // QColor(Qt::black).
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block, so drawing has ended before the pixels are read.
        QPainter painter(&image);
        draw(painter);
    }
    QStringList rows;
    for (int y = 0; y < height; ++y) {
        QString row;
        for (int x = 0; x < width; ++x)
            row += image.pixelColor(x, y) == QColor(Qt::black) ? u'#' : u'.';
        rows.append(row);
    }
    return rows;
}

} // namespace

class TestGraphics : public QObject
{
    Q_OBJECT

private slots:
    void mergeColors_data()
    {
        QTest::addColumn<qint32>("base");
        QTest::addColumn<qint32>("merge");
        QTest::addColumn<qint32>("opacity");
        QTest::addColumn<qint32>("expected");

        // Opacity runs from 0 to 255, so 128 blends black halfway towards white.
        QTest::newRow("half") << black << white << 128 << grey(128);
        // 384 is 0x180, and its low byte 0x80 is 128, so the result matches the "half" row.
        QTest::newRow("only the low byte counts") << black << white << 384 << grey(128);
        // Opacity 0 keeps the base unchanged, and 255 gives exactly the merge colour, with no
        // rounding loss at either end.
        QTest::newRow("none") << 0x336699 << white << 0 << 0x336699;
        QTest::newRow("full") << 0x336699 << 0x102030 << 255 << 0x102030;
        // Each channel is rounded on its own: 191 red, 64 blue.
        QTest::newRow("channels apart") << 0x0000FF << 0xFF0000 << 64 << 0x4000BF;
        // 225 + 30/255 of 48, 120 and 215: 230.6, 239.1, 250.3.
        QTest::newRow("white into a highlight") << white << 0xD77830 << 30 << 0xFAEFE7;
    }
    // The packed and RGB entry points get the same data, so both must keep the same per-channel
    // rounding.
    void mergeColors()
    {
        QFETCH(qint32, base);
        QFETCH(qint32, merge);
        QFETCH(qint32, opacity);
        QFETCH(qint32, expected);
        QCOMPARE(Graphics::MergeColors(base, merge, opacity), expected);
        QCOMPARE(
            Graphics::MergeRGBColors(Graphics::RGBFromColor(base), Graphics::RGBFromColor(merge), opacity),
            Graphics::RGBFromColor(expected));
    }

    void gradients_data()
    {
        QTest::addColumn<qint32>("color1");
        QTest::addColumn<qint32>("color2");
        QTest::addColumn<qint32>("steps");
        QTest::addColumn<QList<qint32>>("expected");

        // Step k is blended at k*255/4: 0, 63.75, 127.5 and 191.25, which round to 0, 64, 128 and
        // 191, so the last step stops short of white.
        QTest::newRow("four greys") << black << white << 4
                                    << QList<qint32>{grey(0), grey(64), grey(128), grey(191)};
        // A single step yields color1 alone; color2 never appears in the list.
        QTest::newRow("one step is the first colour") << 0x123456 << white << 1 << QList<qint32>{0x123456};
        // 255 / 3 = 85: opacities 0, 85, 170; the last never reaches white.
        QTest::newRow("three") << black << white << 3 << QList<qint32>{grey(0), grey(85), grey(170)};
    }
    void gradients()
    {
        QFETCH(qint32, color1);
        QFETCH(qint32, color2);
        QFETCH(qint32, steps);
        QFETCH(QList<qint32>, expected);
        // Both gradient forms are held to one expected list, converted element by element into
        // RGBColor for the second check.
        QCOMPARE(Graphics::GetGradientFromColor(color1, color2, steps), expected);

        QList<RGBColor> rgb;
        for (qint32 color : expected)
            rgb.append(Graphics::RGBFromColor(color));
        QCOMPARE(Graphics::GetGradientFromRGB(Graphics::RGBFromColor(color1), Graphics::RGBFromColor(color2),
                                              steps),
                 rgb);
    }

    void gradientOfALongFace()
    {
        // A face 22 rows high: first row color1, last row short of color2, one colour a row.
        const QList<qint32> colors = Graphics::GetGradientFromColor(black, white, 22);
        // One colour per step, so the list is exactly as long as the step count.
        QCOMPARE(colors.size(), 22);
        QCOMPARE(colors.first(), black);
        QCOMPARE(colors.last(), grey(243)); // 255 / 22 * 21 = 243.4
    }

    void gradientWithoutStepsFails_data()
    {
        QTest::addColumn<qint32>("steps");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
    }
    void gradientWithoutStepsFails()
    {
        QFETCH(qint32, steps);
        QVERIFY_THROWS_EXCEPTION(Error, Graphics::GetGradientFromColor(black, white, steps));
        // Default colours show that the refusal depends only on the step count, in both the packed
        // and the RGB form.
        QVERIFY_THROWS_EXCEPTION(Error, Graphics::GetGradientFromRGB(RGBColor{}, RGBColor{}, steps));
    }

    void channels()
    {
        // Red is the low byte, green the next and blue the third, which is the 0x00BBGGRR layout.
        const qint32 color = 255 + 200 * 256 + 100 * 65536;
        QCOMPARE(Graphics::ColorFromRGB(RGBColor{255, 200, 100}), color);
        QCOMPARE(Graphics::RGBFromColor(color), (RGBColor{255, 200, 100}));
        QCOMPARE(Graphics::RedFromColor(color), 255);
        QCOMPARE(Graphics::GreenFromColor(color), 200);
        QCOMPARE(Graphics::BlueFromColor(color), 100);
    }

    void systemColorRoles_data()
    {
        QTest::addColumn<qint32>("index");
        QTest::addColumn<int>("role");

        // Each pair is a system-colour index and the palette role it reads; indices 0, 17 and 255
        // have no role of their own and are expected to give Window.
        const QList<QPair<qint32, QPalette::ColorRole>> table{
            {4, QPalette::Window},       {5, QPalette::Base},         {7, QPalette::WindowText},
            {8, QPalette::Text},         {13, QPalette::Highlight},   {14, QPalette::HighlightedText},
            {15, QPalette::Button},      {16, QPalette::Dark},        {18, QPalette::ButtonText},
            {20, QPalette::Light},       {21, QPalette::Shadow},      {22, QPalette::Midlight},
            {23, QPalette::ToolTipText}, {24, QPalette::ToolTipBase}, {0, QPalette::Window},
            {17, QPalette::Window},      {255, QPalette::Window}};
        // Each data row is named after its index.
        for (const auto &[index, role] : table)
            QTest::addRow("%d", index) << index << int(role);
    }
    void systemColorRoles()
    {
        QFETCH(qint32, index);
        QFETCH(int, role);
        QCOMPARE(int(Graphics::RoleOfSystemColor(index)), role);

        // The resolved colour is the palette's, in 0x00BBGGRR form.
        QPalette palette = QGuiApplication::palette();
        // Only the role under test gets the distinct colour, so a match proves the lookup read
        // that role. R 0x12, G 0x34 and B 0x56 pack to 0x563412.
        palette.setColor(QPalette::ColorRole(role), QColor(0x12, 0x34, 0x56));
        QGuiApplication::setPalette(palette);
        // A system colour is its index with the top bit set. The sum is formed unsigned and then
        // cast, because it is too large for a positive qint32.
        QCOMPARE(Graphics::ColorFromSystemColor(qint32(0x80000000u + quint32(index))), 0x563412);
        QCOMPARE(Graphics::RGBFromSystemColor(qint32(0x80000000u + quint32(index))),
                 (RGBColor{0x12, 0x34, 0x56}));
        QCOMPARE(Graphics::qColor(qint32(0x80000000u + quint32(index))), QColor(0x12, 0x34, 0x56));
        // Resets to a default palette so later tests do not see the changed role.
        QGuiApplication::setPalette(QPalette());
    }

    void systemColorsFollowThePalette()
    {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Button, QColor(200, 100, 50));
        QGuiApplication::setPalette(palette);
        // The code is copied once and resolved again after each palette change, so the colour is
        // looked up when called, not fixed in SysButtonFace.
        qint32 buttonFace = Graphics::SysButtonFace;
        QCOMPARE(Graphics::ColorFromSystemColor(buttonFace), 50 * 65536 + 100 * 256 + 200);
        // The system-colour code itself does not change when it is resolved.
        QCOMPARE(buttonFace, Graphics::SysButtonFace);

        palette.setColor(QPalette::Button, QColor(1, 2, 3));
        QGuiApplication::setPalette(palette);
        QCOMPARE(Graphics::ColorFromSystemColor(buttonFace), 3 * 65536 + 2 * 256 + 1);
        QGuiApplication::setPalette(QPalette());

        // Values without the top bit, zero included, are plain colours and come back unchanged.
        QCOMPARE(Graphics::ColorFromSystemColor(0x336699), 0x336699);
        QCOMPARE(Graphics::ColorFromSystemColor(0), 0);
    }

    void lineLeavesOutItsEndPoint_data()
    {
        QTest::addColumn<QList<int>>("line");
        QTest::addColumn<QStringList>("expected");

        // The data is x1, y1, x2, y2. Drawn from column 1 to column 5, the line covers columns 1
        // to 4 and leaves out its end point.
        QTest::newRow("right") << QList<int>{1, 1, 5, 1} << QStringList{"......", ".####.", "......"};
        // Drawn leftward, the start at column 5 is drawn and the end at column 1 is left out.
        QTest::newRow("left") << QList<int>{5, 1, 1, 1} << QStringList{"......", "..####", "......"};
        QTest::newRow("down") << QList<int>{1, 0, 1, 3}
                              << QStringList{".#....", ".#....", ".#....", "......"};
        QTest::newRow("diagonal") << QList<int>{0, 0, 3, 3}
                                  << QStringList{"#.....", ".#....", "..#...", "......"};
        QTest::newRow("one pixel long")
            << QList<int>{2, 1, 3, 1} << QStringList{"......", "..#...", "......"};
        // Start and end are the same point, so nothing is drawn, not even one pixel.
        QTest::newRow("no length") << QList<int>{2, 1, 2, 1} << QStringList{"......", "......", "......"};
    }
    void lineLeavesOutItsEndPoint()
    {
        QFETCH(QList<int>, line);
        QFETCH(QStringList, expected);
        // Each row has a fixed width of 6, and the image height comes from the expected picture.
        const QStringList rows = drawn(6, int(expected.size()), [&](QPainter &painter) {
            Graphics::ChangePen(painter, black);
            Graphics::DrawLine(painter, line[0], line[1], line[2], line[3]);
        });
        QCOMPARE(rows, expected);
    }

    void rectangleLeavesOutRightAndBottom()
    {
        // Outline in black, fill in grey: the box spans columns 1..4 and rows 1..3.
        QImage image(7, 6, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            Graphics::ChangePen(painter, black);
            Graphics::ChangeBrush(painter, grey(128));
            // Right and bottom are exclusive: the corners 1,1 and 5,4 give an outline over columns
            // 1 to 4 and rows 1 to 3, with a 2-by-1 fill inside.
            Graphics::DrawRectangle(painter, 1, 1, 5, 4);
        }
        const QColor outline(Qt::black), fill(128, 128, 128), paper(Qt::white);
        const QStringList expected{".......", ".####..", ".#oo#..", ".####..", ".......", "......."};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QChar want = expected[y][x];
                // '#' expects the outline colour, 'o' the fill, and any other character white
                // paper.
                const QColor color = want == u'#' ? outline : want == u'o' ? fill : paper;
                QVERIFY2(image.pixelColor(x, y) == color,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }

        // Without a pen the fill alone is one pixel smaller still, as GDI's null pen gives.
        const QStringList filled = drawn(7, 5, [](QPainter &painter) {
            Graphics::ChangePen(painter, black, 1, PS_NULL);
            Graphics::ChangeBrush(painter, black);
            Graphics::DrawRectangle(painter, 1, 1, 5, 4);
        });
        // Without a pen, the fill covers only columns 1 to 3 and rows 1 to 2.
        QCOMPARE(filled, (QStringList{".......", ".###...", ".###...", ".......", "......."}));
    }

    void penStyles()
    {
        QImage image(4, 4, QImage::Format_RGB32);
        QPainter painter(&image);
        // 0x0000FF is red in the low-byte-red layout, which is why the pen reads back as
        // QColor(255, 0, 0).
        Graphics::ChangePen(painter, 0x0000FF, 3, PS_DASH);
        QCOMPARE(painter.pen().color(), QColor(255, 0, 0));
        QCOMPARE(painter.pen().width(), 3);
        QCOMPARE(painter.pen().style(), Qt::DashLine);
        // The inside-frame style has no Qt counterpart and is drawn as a solid line.
        Graphics::ChangePen(painter, black, 1, PS_INSIDEFRAME);
        QCOMPARE(painter.pen().style(), Qt::SolidLine);
        Graphics::ChangePen(painter, black, 1, PS_NULL);
        QCOMPARE(painter.pen().style(), Qt::NoPen);
    }

    void printTextKeepsThePenAndTheBackground()
    {
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        QPainter painter(&image);
        painter.setPen(QColor(0, 255, 0));
        // The optional colour draws this text in red only; afterwards the painter's pen must be
        // the green set before the call.
        QVERIFY(Graphics::PrintText(painter, 2, 2, QStringLiteral("Wg"), 0x0000FF));
        QCOMPARE(painter.pen().color(), QColor(0, 255, 0));
        // Without a colour, the text uses the painter's current green pen.
        QVERIFY(Graphics::PrintText(painter, 30, 2, QStringLiteral("Wg")));
        painter.end();

        // Red glyphs left, green glyphs right, blue everywhere else: no box behind the text.
        int red = 0, green = 0, other = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == QColor(0, 0, 255))
                    continue;
                // Pixels are classed by hue and by side of column 30: red only on the left, green
                // only on the right. Anything else, including a mixed pixel, counts as other.
                if (c.red() > 0 && c.green() == 0 && x < 30)
                    ++red;
                else if (c.green() > 0 && c.red() == 0 && x >= 30)
                    ++green;
                else
                    ++other;
            }
        QVERIFY(red > 0);
        QVERIFY(green > 0);
        // Every non-glyph pixel is still blue, so the text is drawn with no background box.
        QCOMPARE(other, 0);
        // The glyphs start at the top-left point, not above it.
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, 0), QColor(0, 0, 255));
    }

    void transparentCopy()
    {
        // Source: mask colour everywhere but one red pixel at (1, 1).
        QImage source(4, 4, QImage::Format_RGB32);
        source.fill(QColor(255, 0, 255));
        source.setPixelColor(1, 1, QColor(255, 0, 0));
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            // Copies the 3x3 block at source 0,0 to destination 1,0. Source pixel 1,1 lands at
            // 2,1, and every pixel in the mask colour leaves the white underneath.
            Graphics::PaintTransparentDC(painter, 1, 0, 3, 3, source, 0, 0, 0xFF00FF);
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                QCOMPARE(target.pixelColor(x, y), (x == 2 && y == 1) ? QColor(255, 0, 0) : QColor(Qt::white));

        // A source all of the mask colour leaves the destination as it was.
        QImage masked(4, 4, QImage::Format_RGB32);
        masked.fill(QColor(255, 0, 255));
        // A copy of the target taken before painting, for the comparison below.
        QImage before = target;
        {
            QPainter painter(&target);
            Graphics::PaintTransparentStdPic(painter, 0, 0, 4, 4, QPixmap::fromImage(masked), 0, 0, 0xFF00FF);
            // A null pixmap is also accepted and changes nothing.
            Graphics::PaintTransparentStdPic(painter, 0, 0, 4, 4, QPixmap(), 0, 0, 0xFF00FF);
        }
        QCOMPARE(target, before);
    }

    void iconPictureIsDrawnSixteenSquare()
    {
        QPixmap big(32, 32);
        big.fill(Qt::black);
        QImage target(40, 40, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter painter(&target);
            Graphics::PaintTransparentStdPic(painter, 2, 3, QIcon(big));
        }
        // A 32-pixel icon is drawn 16 pixels square from 2,3, so 17,18 is its last black pixel and
        // 18,18 and 17,19 stay white.
        QCOMPARE(target.pixelColor(2, 3), QColor(Qt::black));
        QCOMPARE(target.pixelColor(17, 18), QColor(Qt::black));
        QCOMPARE(target.pixelColor(18, 18), QColor(Qt::white));
        QCOMPARE(target.pixelColor(17, 19), QColor(Qt::white));
    }
};

ZALTOR_TEST_MAIN(TestGraphics)
#include "tst_graphics.moc"
