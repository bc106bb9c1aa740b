/*
 * Exercises SmartFrame through Qt Test. Each case builds a parent QWidget on the stack and hangs
 * one or more frames under it, usually through frameIn. It then checks the frame's geometry, arrow
 * button and caption after calls to setCollapsed, the size setters, clicks, layout passes and
 * keyboard focus moves. The geometry checks rely on the frame keeping the edge opposite its expand
 * direction fixed, so each expected rectangle follows from the expanded one and the collapsed size
 * of 25. The window owns the children, so they go away with it at the end of a case, except where
 * a case deletes a frame itself.
 */
#include "app/controls/ImageButton.h"
#include "app/controls/SmartFrame.h"
#include "app/dialogs/DirectionCheckBox.h"
#include "tests/support/TestMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace zaltor;

namespace {

// Creates a frame with the given direction and geometry. The expanded size is read from the
// rectangle's width for direction values below ExpandUp and from its height for the rest, so
// expanding returns exactly to the given rectangle. The collapsed size is always 25. Example:
// direction 1 with QRect(100, 10, 200, 80) records an expanded size of 200.
SmartFrame *frameIn(QWidget &parent, qint32 direction, const QRect &geometry)
{
    auto *frame = new SmartFrame(&parent);
    frame->setExpandDirection(direction);
    frame->setGeometry(geometry);
    frame->setExpandedSize(direction < SmartFrame::ExpandUp ? geometry.width() : geometry.height());
    frame->setCollapsedSize(25);
    return frame;
}

} // namespace

class TestSmartFrame : public QObject
{
    Q_OBJECT

private slots:
    void collapseAndExpand_data()
    {
        QTest::addColumn<qint32>("direction");
        QTest::addColumn<QRect>("expanded");
        QTest::addColumn<QRect>("collapsed");
        QTest::addColumn<QString>("arrowCollapsed");
        QTest::addColumn<QString>("arrowExpanded");

        // The edge of the direction moves; the opposite one stays.
        QTest::newRow("left") << 1 << QRect(100, 10, 200, 80) << QRect(275, 10, 25, 80) << "left"
                              << "right";
        // Traced for the left row: its right edge sits at 100 + 200 = 300 and stays, so collapsing
        // to 25 gives x = 300 - 25 = 275. For the right row the left edge at 100 stays and only
        // the width drops.
        QTest::newRow("right") << 2 << QRect(100, 10, 200, 80) << QRect(100, 10, 25, 80) << "right"
                               << "left";
        // The vertical rows mirror this. Up keeps the bottom edge at 100 + 200 = 300 and puts the
        // top at 275; down keeps the top at 100.
        QTest::newRow("up") << 4 << QRect(10, 100, 80, 200) << QRect(10, 275, 80, 25) << "up"
                            << "down";
        QTest::newRow("down") << 8 << QRect(10, 100, 80, 200) << QRect(10, 100, 80, 25) << "down"
                              << "up";
    }
    void collapseAndExpand()
    {
        QFETCH(qint32, direction);
        QFETCH(QRect, expanded);
        QFETCH(QRect, collapsed);
        QFETCH(QString, arrowCollapsed);
        QFETCH(QString, arrowExpanded);

        QWidget window;
        SmartFrame *frame = frameIn(window, direction, expanded);
        QCOMPARE(frame->geometry(), expanded);
        // Expanded, the key names the opposite of the frame's direction; collapsed, it names the
        // direction itself. A left frame, for example, shows "right" and then "left".
        QCOMPARE(frame->arrowKey(), arrowExpanded);
        QVERIFY(frame->arrowButton()->isVisibleTo(frame));

        frame->setCollapsed(true);
        QVERIFY(frame->Collapsed());
        QCOMPARE(frame->geometry(), collapsed);
        QCOMPARE(frame->arrowKey(), arrowCollapsed);
        // Collapsed, the arrow must still carry a picture, not only a key.
        QVERIFY(!frame->arrowButton()->Picture().isNull());

        frame->setCollapsed(true); // no change, no move
        QCOMPARE(frame->geometry(), collapsed);

        frame->setCollapsed(false);
        QCOMPARE(frame->geometry(), expanded);
        QCOMPARE(frame->arrowKey(), arrowExpanded);

        // A click on the arrow does the same.
        QTest::mouseClick(frame->arrowButton(), Qt::LeftButton, {}, QPoint(5, 5));
        // The first click takes the expanded frame to the collapsed rectangle and the second
        // brings it back, so a click gives the same geometry as setCollapsed.
        QCOMPARE(frame->geometry(), collapsed);
        QTest::mouseClick(frame->arrowButton(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(frame->geometry(), expanded);
    }

    // Without a direction, setCollapsed(true) is expected to leave the geometry untouched, report
    // the frame as expanded, hide the arrow and give an empty key; the expanded size of 300 is
    // never applied.
    void withoutDirectionNothingCollapses()
    {
        QWidget window;
        auto *frame = new SmartFrame(&window);
        frame->setGeometry(10, 10, 200, 100);
        frame->setExpandedSize(300);
        frame->setCollapsedSize(25);
        frame->setCollapsed(true);
        QVERIFY(!frame->Collapsed());
        QCOMPARE(frame->geometry(), QRect(10, 10, 200, 100));
        QVERIFY(!frame->arrowButton()->isVisibleTo(frame));
        QCOMPARE(frame->arrowKey(), QString());

        // A negative direction written by code hides the arrow as well.
        frame->setExpandDirection(-1);
        QVERIFY(!frame->arrowButton()->isVisibleTo(frame));
        // A valid direction written afterwards shows the arrow again, so its visibility follows
        // the current direction and not an earlier one.
        frame->setExpandDirection(2);
        QVERIFY(frame->arrowButton()->isVisibleTo(frame));
    }

    void sizeWritesApplyToTheCurrentState()
    {
        QWidget window;
        SmartFrame *frame = frameIn(window, SmartFrame::ExpandLeft, QRect(100, 10, 200, 80));
        frame->setCollapsed(true);
        QCOMPARE(frame->geometry(), QRect(275, 10, 25, 80));
        // The left edge stays; the right one moves.
        frame->setCollapsedSize(40);
        QCOMPARE(frame->geometry(), QRect(275, 10, 40, 80));
        // The other state's size only waits.
        frame->setExpandedSize(300);
        QCOMPARE(frame->geometry(), QRect(275, 10, 40, 80));
        frame->setCollapsed(false);
        // Expanding keeps the right edge of the collapsed frame, 275 + 40 = 315, so the 300 px
        // frame starts at x = 315 - 300 = 15 rather than back at 100.
        QCOMPARE(frame->geometry(), QRect(15, 10, 300, 80));

        // Expanded sizes of a vertical frame change the height.
        SmartFrame *down = frameIn(window, SmartFrame::ExpandDown, QRect(10, 100, 80, 200));
        down->setExpandedSize(150);
        // For a down frame the top edge at 100 stays and only the height follows the new expanded
        // size.
        QCOMPARE(down->geometry(), QRect(10, 100, 80, 150));
    }

    // Each row picks a corner through the ButtonLeft and ButtonTop bits of the position. The
    // button is 25 by 25 and sits 2 px from the chosen edges of a 200 by 100 frame, so right
    // bottom is (200 - 25 - 2, 100 - 25 - 2) = (173, 73). A position of 0 is expected to land in
    // the right bottom corner.
    void arrowButtonCorner_data()
    {
        QTest::addColumn<qint32>("position");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("left top") << 5 << QPoint(2, 2);
        QTest::newRow("right bottom") << 10 << QPoint(200 - 25 - 2, 100 - 25 - 2);
        QTest::newRow("none given") << 0 << QPoint(200 - 25 - 2, 100 - 25 - 2);
        QTest::newRow("left bottom") << 1 << QPoint(2, 100 - 25 - 2);
        QTest::newRow("right top") << 4 << QPoint(200 - 25 - 2, 2);
    }
    void arrowButtonCorner()
    {
        QFETCH(qint32, position);
        QFETCH(QPoint, expected);
        QWidget window;
        auto *frame = new SmartFrame(&window);
        frame->setExpandDirection(SmartFrame::ExpandDown);
        frame->resize(200, 100);
        frame->setButtonPosition(position);
        QCOMPARE(frame->arrowButton()->pos(), expected);
        QCOMPARE(frame->arrowButton()->size(), QSize(25, 25));

        // Styled, the button takes the size; the corner stays.
        frame->UpdateButtonStyle(std::make_shared<cButtonStyle>(), std::make_shared<cButtonStyle>(),
                                 std::make_shared<cButtonStyle>(), 16);
        // The size passed last to UpdateButtonStyle, 16 here, becomes the button's side, and the
        // button is expected to fill vertically.
        QCOMPARE(frame->arrowButton()->size(), QSize(16, 16));
        QCOMPARE(frame->arrowButton()->FillStyle(), ImageButton::FillVertical);
        // Only the right and bottom coordinates depend on the button's size, so only they are
        // checked again: x = 200 - 16 - 2 = 182 and y = 100 - 16 - 2 = 82.
        if (!(position & SmartFrame::ButtonLeft))
            QCOMPARE(frame->arrowButton()->x(), 200 - 16 - 2);
        if (!(position & SmartFrame::ButtonTop))
            QCOMPARE(frame->arrowButton()->y(), 100 - 16 - 2);
    }

    // The caption defaults to "SmartFrame" and goes into a child label named lblCaption. Plain
    // text format makes "<b>" show as written instead of being read as markup, and the label is
    // bold without any markup.
    void caption()
    {
        QWidget window;
        auto *frame = new SmartFrame(&window);
        window.show();
        QCOMPARE(frame->Caption(), QStringLiteral("SmartFrame"));
        frame->setCaption(QStringLiteral("Options <b>"));
        auto *label = frame->findChild<QLabel *>(QStringLiteral("lblCaption"));
        QCOMPARE(label->text(), QStringLiteral("Options <b>"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->font().bold());
        frame->resize(200, 100);
        // The label starts at (8, 8), and its width follows the frame: 185 at 200 px, 5 at 10 px.
        QCOMPARE(label->geometry().topLeft(), QPoint(8, 8));
        QCOMPARE(label->width(), 185);
        frame->resize(10, 100);
        QCOMPARE(label->width(), 5);
    }

    // Resizing from code after setup leaves both stored sizes as they were set, so a later toggle
    // still uses 120 and 25.
    void runTimeResizeRecordsNoSize()
    {
        QWidget window;
        SmartFrame *frame = frameIn(window, SmartFrame::ExpandDown, QRect(0, 0, 100, 120));
        frame->resize(150, 120);
        QCOMPARE(frame->ExpandedSize(), 120);
        QCOMPARE(frame->CollapsedSize(), 25);
    }

    // Inside a layout the frame's width along its direction is held to the size of its current
    // state, 200 expanded and 25 collapsed, whatever room the 600 px window offers.
    void inALayoutTheSizeIsFixed()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *frame = new SmartFrame;
        frame->setExpandDirection(SmartFrame::ExpandRight);
        frame->setExpandedSize(200);
        frame->setCollapsedSize(25);
        layout->addWidget(frame);
        layout->addWidget(new QLineEdit);
        window.resize(600, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(frame->width(), 200);
        frame->setCollapsed(true);
        // activate() runs the layout at once, so the new width can be checked without waiting for
        // the event loop.
        layout->activate();
        QCOMPARE(frame->width(), 25);
        frame->setCollapsed(false);
        layout->activate();
        QCOMPARE(frame->width(), 200);
    }

    void focusCollapsesAndExpands()
    {
        QWidget window;
        auto *before = new QLineEdit(&window);
        before->setGeometry(0, 0, 100, 20);
        SmartFrame *frame = frameIn(window, SmartFrame::ExpandDown, QRect(0, 30, 200, 120));
        auto *inside = new QLineEdit(frame);
        inside->setGeometry(10, 30, 100, 20);
        auto *after = new QLineEdit(&window);
        after->setGeometry(0, 160, 100, 20);
        // With the arrow out of the focus chain, Tab goes from before straight to the line edit
        // inside the frame.
        frame->arrowButton()->setFocusPolicy(Qt::NoFocus);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QVERIFY(before->hasFocus());

        // Neither rule set: focus passes through without a change.
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(inside->hasFocus());
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        QVERIFY(!frame->Collapsed());

        frame->setAutoCollapse(true);
        frame->setAutoExpand(true);
        QTest::keyClick(&window, Qt::Key_Tab); // wraps to the first field
        QVERIFY(before->hasFocus());
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(inside->hasFocus());
        QVERIFY(!frame->Collapsed());
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
        // With AutoCollapse on, focus leaving the frame for after collapses it; a down frame's
        // height drops to the collapsed size of 25.
        QVERIFY(frame->Collapsed());
        QCOMPARE(frame->height(), 25);

        // Focus entering the collapsed frame expands it.
        QTest::keyClick(&window, Qt::Key_Backtab);
        QVERIFY(inside->hasFocus());
        QVERIFY(!frame->Collapsed());
        // Back inside, AutoExpand restores the full 120 that frameIn recorded.
        QCOMPARE(frame->height(), 120);

        // Only AutoExpand: leaving keeps it expanded.
        frame->setAutoCollapse(false);
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(!frame->Collapsed());
    }

    // A frame that goes while a control on it has the focus: the focus moves as its children go,
    // after its own part is gone, so it must no longer be told.
    void goesWithTheFocusInside()
    {
        QWidget window;
        auto *before = new QLineEdit(&window);
        before->setGeometry(0, 0, 100, 20);
        SmartFrame *frame = frameIn(window, SmartFrame::ExpandDown, QRect(0, 30, 200, 120));
        frame->setAutoCollapse(true);
        frame->setAutoExpand(true);
        auto *inside = new DirectionCheckBox(frame);
        inside->setGeometry(10, 30, 100, 20);
        SmartFrame *other = frameIn(window, SmartFrame::ExpandDown, QRect(0, 160, 200, 100));
        other->setAutoCollapse(true);
        auto *otherInside = new QLineEdit(other);
        otherInside->setGeometry(10, 30, 100, 20);
        window.resize(300, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        inside->setFocus();
        QVERIFY(inside->hasFocus());

        // Deleting only the frame, not the window, lets the case go on with the second frame once
        // the focus has left the deleted one.
        delete frame;
        // The frame left behind still follows the focus.
        otherInside->setFocus();
        before->setFocus();
        // The focus moves into other's field and then out to before, so other, with AutoCollapse
        // on, must have collapsed.
        QVERIFY(other->Collapsed());
    }
};

ZALTOR_TEST_MAIN(TestSmartFrame)
#include "tst_smartframe.moc"
