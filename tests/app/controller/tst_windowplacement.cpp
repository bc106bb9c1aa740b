#include "app/controller/WindowPlacement.h"
#include "tests/support/TestMain.h"

#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

using namespace zaltor;

namespace {

QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A window of the program: shown over its owner, with text that may grow.
struct Owned
{
    explicit Owned(Qt::WindowType type)
        : window(&owner, type)
        , text(new QLabel(QStringLiteral("Compared files: 0"), &window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(text);
        owner.resize(300, 200);
    }
    void showOwnerAt(QPoint at)
    {
        owner.move(at);
        owner.show();
    }

    QWidget owner;
    QWidget window;
    QLabel *text;
};

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { WindowPlacement::install(); }

    // A frame moved into the area; one larger than the area keeps its top-left corner inside.
    void inside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("at");
        const QRect area(0, 30, 800, 570);
        QTest::newRow("inside stays") << QRect(10, 40, 100, 100) << area << QPoint(10, 40);
        QTest::newRow("past the right edge") << QRect(750, 40, 100, 100) << area << QPoint(700, 40);
        QTest::newRow("below the bottom") << QRect(10, 550, 100, 100) << area << QPoint(10, 500);
        QTest::newRow("above the top") << QRect(10, 0, 100, 100) << area << QPoint(10, 30);
        QTest::newRow("left of the screen") << QRect(-50, 40, 100, 100) << area << QPoint(0, 40);
        QTest::newRow("larger than the area") << QRect(300, 300, 900, 700) << area << QPoint(0, 30);
        QTest::newRow("no area") << QRect(-50, 40, 100, 100) << QRect() << QPoint(-50, 40);
    }
    void inside()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, area);
        QFETCH(QPoint, at);
        QCOMPARE(WindowPlacement::inside(frame, area), at);
    }

    // A window that shows is fully on the screen: placed by the program against an edge, or
    // centred over its owner where nobody placed it, also when the owner stands at the screen's
    // edge.
    void showsInside_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QPoint>("owner");
        QTest::newRow("dialog beside an owner at the right edge")
            << int(Qt::Dialog) << true << QPoint(700, 100);
        QTest::newRow("tool window of an owner low on the screen")
            << int(Qt::Tool) << false << QPoint(100, 550);
        QTest::newRow("window of an owner in the middle") << int(Qt::Window) << false << QPoint(250, 200);
    }
    void showsInside()
    {
        QFETCH(int, type);
        QFETCH(bool, placed);
        QFETCH(QPoint, owner);
        Owned w{Qt::WindowType(type)};
        w.showOwnerAt(owner);
        QVERIFY(QTest::qWaitForWindowExposed(&w.owner));
        w.window.resize(250, 150);
        if (placed)
            w.window.move(w.owner.frameGeometry().right() + 1, w.owner.y());
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY2(freeArea().contains(w.window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(w.window.x()).arg(w.window.y())));
        if (!placed && freeArea().contains(w.owner.frameGeometry()))
            QCOMPARE(w.window.frameGeometry().center(), w.owner.frameGeometry().center());
    }

    // A small dialog with a long title opens wide enough to show the title whole; one of a fixed
    // size keeps its size.
    void wideEnoughForItsTitle()
    {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        QDialog dialog(&owner);
        dialog.setWindowTitle(QStringLiteral("Change sync direction..."));
        dialog.resize(120, 80);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QFont bold = dialog.font();
        bold.setBold(true);
        QVERIFY(dialog.width() > QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 100);

        QDialog fixed(&owner);
        fixed.setWindowTitle(dialog.windowTitle());
        fixed.setFixedSize(120, 80);
        fixed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixed));
        QCOMPARE(fixed.size(), QSize(120, 80));
    }

    // A window that grows while it shows (a progress window's statistics) is moved back inside;
    // one larger than the screen is made as large as the screen.
    void growsInside()
    {
        Owned w{Qt::Dialog};
        w.showOwnerAt(QPoint(100, 100));
        w.window.move(freeArea().right() - 300, freeArea().bottom() - 200);
        w.window.resize(280, 180);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QVERIFY(freeArea().contains(w.window.frameGeometry()));
        w.text->setText(QStringLiteral("Compared files: 1,234,567 of which the matching pairs: 1,234,000"));
        w.window.resize(w.window.sizeHint().expandedTo(QSize(500, 400)));
        QTRY_VERIFY(freeArea().contains(w.window.frameGeometry()));
        QCOMPARE(w.window.size(), w.window.sizeHint().expandedTo(QSize(500, 400)));

        QDialog large(&w.owner);
        large.resize(freeArea().width() + 200, freeArea().height() + 100);
        large.show();
        QVERIFY(QTest::qWaitForWindowExposed(&large));
        QVERIFY(freeArea().contains(large.frameGeometry()));
    }
};

ZALTOR_TEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
