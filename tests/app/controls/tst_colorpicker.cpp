/*
 * Checks ColorPicker through its public members: where it draws the swatch for a given size, which
 * colours it paints, when it asks its chooser and emits Change, and how its face colour follows
 * the pointer. The chooser wraps a CommonDialogs owned by the test object. answerColorDialog is
 * set up before each click, so it answers the colour dialog that the click opens.
 */
#include "app/controls/ColorPicker.h"
#include "app/controls/CommonDialogs.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestMain.h"

#include <QSignalSpy>

using namespace zaltor;
using zaltor::test::answerColorDialog;

namespace {

// Clicks the middle of the picker, which for 30 x 30 is inside the painted colour.
void click(ColorPicker &picker)
{
    QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, picker.rect().center());
}

} // namespace

class TestColorPicker : public QObject
{
    Q_OBJECT

    CommonDialogs dialogs;
    // The chooser captures this, so it can be used only while the test object that owns dialogs
    // lives.
    ColorPicker::ColorChooser chooser()
    {
        return [this](const QVariant &color) { return dialogs.GetColor(color); };
    }

private slots:
    void swatchInTheMiddle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("swatch");

        // At 300 x 150 the swatch is inset 50 from the left and 25 from the top and is 200 x 100,
        // which leaves the same margins on the right and bottom. Both small sizes keep a 4-pixel
        // inset at the top-left.
        QTest::newRow("300 x 150") << QSize(300, 150) << QRect(50, 25, 200, 100);
        QTest::newRow("24 x 20") << QSize(24, 20) << QRect(4, 4, 16, 14);
        QTest::newRow("20 x 20") << QSize(20, 20) << QRect(4, 4, 14, 14);
    }

    void swatchInTheMiddle()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, swatch);

        ColorPicker picker;
        picker.resize(size);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(picker.swatchRect(), swatch);
    }

    void paintsTheColour()
    {
        ColorPicker picker;
        picker.resize(30, 30);
        // The colour number holds red in its low byte: 0x0080FF is red FF, green 80 and blue 00,
        // painted as 255,128,0.
        picker.setColor(0x0080FF);
        const QImage image = picker.grab().toImage();
        QCOMPARE(image.pixelColor(15, 15), QColor(255, 128, 0));
        QCOMPARE(image.pixelColor(5, 15), Graphics::qColor(Graphics::SysButtonText));
        QCOMPARE(image.pixelColor(1, 1), Graphics::qColor(Graphics::SysButtonFace));
    }

    void changeOnlyForAnotherColour_data()
    {
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<qint32>("color");
        QTest::addColumn<int>("changes");

        // The dialog answer 0x12,0x34,0x56 is stored as 0x563412. The invalid QColor row is the
        // cancelled case.
        QTest::newRow("another") << QColor(0x12, 0x34, 0x56) << 0x563412 << 1;
        QTest::newRow("the same") << QColor(255, 128, 0) << 0x0080FF << 0;
        QTest::newRow("cancelled") << QColor() << 0x0080FF << 0;
    }

    void changeOnlyForAnotherColour()
    {
        QFETCH(QColor, picked);
        QFETCH(qint32, color);
        QFETCH(int, changes);

        ColorPicker picker(chooser());
        picker.resize(30, 30);
        QSignalSpy change(&picker, &ColorPicker::Change);
        picker.setColor(0x0080FF);
        // setColor called from code emits no Change.
        QCOMPARE(change.count(), 0);

        QColor shown;
        answerColorDialog(picked, &shown);
        click(picker);
        // The dialog opens at the picker's current colour.
        QCOMPARE(shown, QColor(255, 128, 0));
        QCOMPARE(picker.Color(), color);
        QCOMPARE(change.count(), changes);
    }

    void withoutAChooserNothingChanges()
    {
        ColorPicker picker;
        picker.resize(30, 30);
        QSignalSpy change(&picker, &ColorPicker::Change);
        click(picker);
        QCOMPARE(change.count(), 0);
    }

    void faceFollowsThePointer()
    {
        ColorPicker picker;
        picker.resize(30, 30);
        QCOMPARE(picker.faceColor(), Graphics::SysButtonFace);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&picker, &enter);
        QCOMPARE(picker.faceColor(), Graphics::SysButtonHighlight);
        // Down away from the middle; up elsewhere is no click.
        QTest::mousePress(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(picker.faceColor(), Graphics::Sys3DDarkShadow);
        QTest::mouseRelease(&picker, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
        // Releasing outside the picker ends the press without a click, and the face returns to the
        // plain button colour.
        QCOMPARE(picker.faceColor(), Graphics::SysButtonFace);
        QApplication::sendEvent(&picker, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&picker, &leave);
        QCOMPARE(picker.faceColor(), Graphics::SysButtonFace);
    }
};

ZALTOR_TEST_MAIN(TestColorPicker)

#include "tst_colorpicker.moc"
