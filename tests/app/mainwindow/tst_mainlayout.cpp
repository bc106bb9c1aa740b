#include "app/mainwindow/MainLayout.h"
#include "tests/support/TestMain.h"

using namespace zaltor;

class TestMainLayout : public QObject
{
    Q_OBJECT

private slots:
    // Where tree, list, splitter, log pane and the list's cancel button go for window sizes, log
    // pane states and the status bar: a collapsed log pane of 25 pixels, an expanded one of 100.
    void placement_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("treeWidth");
        QTest::addColumn<int>("statusHeight");
        QTest::addColumn<bool>("logVisible");
        QTest::addColumn<bool>("logLocked");
        QTest::addColumn<int>("logHeight");
        QTest::addColumn<QRect>("tree");
        QTest::addColumn<QRect>("list");
        QTest::addColumn<QRect>("log");
        QTest::addColumn<QRect>("splitter");
        QTest::addColumn<QPoint>("listCancel");

        QTest::newRow("design size, collapsed log")
            << QSize(836, 531) << 233 << 20 << true << false << 25 << QRect(0, 48, 233, 436)
            << QRect(236, 71, 600, 413) << QRect(0, 486, 836, 25) << QRect(233, 56, 9, 436) << QPoint(739, 459);
        QTest::newRow("status bar hidden")
            << QSize(836, 531) << 233 << 0 << true << false << 25 << QRect(0, 48, 233, 456)
            << QRect(236, 71, 600, 433) << QRect(0, 506, 836, 25) << QRect(233, 56, 9, 456) << QPoint(739, 479);
        // Unlocked, the open pane lies over the views' lower part.
        QTest::newRow("expanded, unlocked")
            << QSize(836, 531) << 233 << 20 << true << false << 100 << QRect(0, 48, 233, 436)
            << QRect(236, 71, 600, 413) << QRect(0, 411, 836, 100) << QRect(233, 56, 9, 436) << QPoint(739, 459);
        QTest::newRow("expanded, locked")
            << QSize(836, 531) << 233 << 20 << true << true << 100 << QRect(0, 48, 233, 361)
            << QRect(236, 71, 600, 338) << QRect(0, 411, 836, 100) << QRect(233, 56, 9, 361) << QPoint(739, 384);
        QTest::newRow("log hidden")
            << QSize(836, 531) << 233 << 20 << false << false << 25 << QRect(0, 48, 233, 461)
            << QRect(236, 71, 600, 438) << QRect(0, 486, 836, 25) << QRect(233, 56, 9, 461) << QPoint(739, 484);
        QTest::newRow("wider tree")
            << QSize(836, 531) << 400 << 20 << true << false << 25 << QRect(0, 48, 400, 436)
            << QRect(403, 71, 433, 413) << QRect(0, 486, 836, 25) << QRect(400, 56, 9, 436) << QPoint(739, 459);
        // Smaller than the bars and the tree: empty views, the cancel button at its view's corner.
        QTest::newRow("tiny window")
            << QSize(200, 60) << 233 << 20 << true << false << 25 << QRect(0, 48, 233, 0) << QRect(236, 71, 0, 0)
            << QRect(0, 15, 200, 25) << QRect(233, 56, 9, 0) << QPoint(139, 46);
        QTest::newRow("tree beyond the right edge")
            << QSize(836, 531) << 900 << 20 << true << false << 25 << QRect(0, 48, 900, 436)
            << QRect(903, 71, 0, 413) << QRect(0, 486, 836, 25) << QRect(900, 56, 9, 436) << QPoint(806, 459);
        QTest::newRow("minimised")
            << QSize(0, 0) << 233 << 0 << true << false << 25 << QRect(0, 48, 233, 0) << QRect(236, 71, 0, 0)
            << QRect(0, -25, 0, 25) << QRect(233, 56, 9, 0) << QPoint(139, 46);
    }

    void placement()
    {
        QFETCH(QSize, client);
        QFETCH(int, treeWidth);
        QFETCH(int, statusHeight);
        QFETCH(bool, logVisible);
        QFETCH(bool, logLocked);
        QFETCH(int, logHeight);

        MainLayout::Input input;
        input.client = client;
        input.treeWidth = treeWidth;
        input.statusHeight = statusHeight;
        input.logVisible = logVisible;
        input.logLocked = logLocked;
        input.logHeight = logHeight;
        input.logCollapsedHeight = 25;
        const MainLayout::Placement p = MainLayout::arrange(input);
        QTEST(p.trvMain, "tree");
        QTEST(p.lvwMain, "list");
        QTEST(p.smlMain, "log");
        QTEST(p.imgSplitter, "splitter");
        QTEST(p.cmdListCancel.topLeft(), "listCancel");
        QCOMPARE(p.cmdListCancel.size(), QSize(97, 25));
        QCOMPARE(p.tlbMain, QRect(0, 0, client.width(), 24));
        QCOMPARE(p.tlbRoot, QRect(0, 24, client.width(), 24));
        // Navigation and location in the row above the list.
        QCOMPARE(p.tlbNavigation, QRect(p.lvwMain.left(), 48, 73, 23));
        QCOMPARE(p.txtLocation, QRect(p.lvwMain.left() + 73, 50, std::max(0, p.lvwMain.width() - 75), 20));
        // The tree's cancel button in its lower right corner, as far as there is room.
        QCOMPARE(p.cmdTreeCancel.topLeft(), QPoint(std::max(0, p.trvMain.right() + 1 - 97),
                                                   std::max(0, p.trvMain.bottom() + 1 - 25)));
    }

    // The location bars start 72 pixels from the left and take half the width less 40 pixels
    // each, overlapping by one pixel.
    void locationBars_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QRect>("target");

        QTest::newRow("design") << 836 << QRect(72, 24, 378, 25) << QRect(449, 24, 378, 25);
        QTest::newRow("odd width") << 1001 << QRect(72, 24, 460, 25) << QRect(531, 24, 460, 25);
        QTest::newRow("narrow") << 60 << QRect(72, 24, 0, 25) << QRect(71, 24, 0, 25);
    }

    void locationBars()
    {
        QFETCH(int, width);
        MainLayout::Input input;
        input.client = QSize(width, 400);
        const MainLayout::Placement p = MainLayout::arrange(input);
        QTEST(p.pbrSource, "source");
        QTEST(p.pbrTarget, "target");
    }

    // Rows taller than the design's, for the desktop's font, push the rows below them down and
    // keep the location text inside its row.
    void tallerRows()
    {
        MainLayout::Input input;
        input.client = QSize(836, 531);
        input.locationBarHeight = 30;
        input.locationHeight = 26;
        const MainLayout::Placement p = MainLayout::arrange(input);
        QCOMPARE(p.pbrSource, QRect(72, 24, 378, 30));
        QCOMPARE(p.trvMain.top(), 24 + 29);
        QCOMPARE(p.txtLocation, QRect(236 + 73, 55, 525, 26));
        QCOMPARE(p.lvwMain.top(), 53 + 28);
        QCOMPARE(p.tlbNavigation.height(), 28);
    }

    // Dragging the splitter: the pointer's place within it added to its left edge; none at or
    // left of the window's edge.
    void splitterDrag_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");

        QTest::newRow("to the right") << 233 << 40 << 273;
        QTest::newRow("to the left") << 233 << -100 << 133;
        QTest::newRow("just above the edge") << 233 << -232 << 1;
        QTest::newRow("to the edge") << 233 << -233 << 0;
        QTest::newRow("beyond the edge") << 233 << -300 << 0;
    }

    void splitterDrag()
    {
        QFETCH(int, left);
        QFETCH(int, x);
        QTEST(MainLayout::draggedTreeWidth(left, x), "width");
    }
};

ZALTOR_TEST_MAIN(TestMainLayout)
#include "tst_mainlayout.moc"
