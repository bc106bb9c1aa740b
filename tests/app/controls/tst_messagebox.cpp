/*
 * Unit and widget tests for the message box. MessageBoxPlan's pure functions work out captions,
 * button texts, the icon key, whether the large picture shows, the Escape button, the label width
 * and the geometry from plain numbers, and the tests check their results.
 * frmMessageBox::Initialize then builds real widgets from the same inputs, and the tests drive
 * them with clicks, keys and closes. Each widget test checks Button and PersistentOptionSelected
 * afterwards. Some cases change modMain::gLocalization or the application name, which later boxes
 * read.
 */
#include "app/controller/cBase.h"
#include "app/program/DialogLayout.h"
#include "app/program/MessageBoxPlan.h"
#include "app/program/frmMessageBox.h"
#include "app/program/modMain.h"
#include "contract/Enumerations.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace zaltor;

// Slots run in declaration order, and each _data slot feeds its rows to the test slot of the same
// name.
class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Kept for the whole run and released only in cleanupTestCase; the next line and later
        // tests reach settings and localization through modMain's globals.
        m_base = std::make_unique<cBase>();
        modMain::gSettings->BehaviourSilentMessages = true;
    }
    void cleanupTestCase() { m_base.reset(); }

    void captions_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<QStringList>("userButtons");
        QTest::addColumn<QStringList>("expected");

        // Captions always come in one fixed order whatever bits are set: the "all" row (127) gives
        // OK, Yes, No, Retry, Skip, Skip all, Cancel, and row 5 gives OK before Yes.
        QTest::newRow("0") << 0 << QStringList() << QStringList{"OK"};
        QTest::newRow("1") << 1 << QStringList() << QStringList{"OK"};
        QTest::newRow("3") << 3 << QStringList() << QStringList{"OK", "Cancel"};
        QTest::newRow("12") << 12 << QStringList() << QStringList{"Yes", "No"};
        QTest::newRow("14") << 14 << QStringList() << QStringList{"Yes", "No", "Cancel"};
        QTest::newRow("18") << 18 << QStringList() << QStringList{"Retry", "Cancel"};
        QTest::newRow("114") << 114 << QStringList() << QStringList{"Retry", "Skip", "Skip all", "Cancel"};
        QTest::newRow("5") << 5 << QStringList() << QStringList{"OK", "Yes"};
        QTest::newRow("all") << 127 << QStringList()
                             << QStringList{"OK", "Yes", "No", "Retry", "Skip", "Skip all", "Cancel"};
        // An icon flag alone adds no button, yet OK still appears, so a box without a button flag
        // still gets one button.
        QTest::newRow("icons add no button")
            << (MessageBoxQuestion | MessageBoxAlert) << QStringList() << QStringList{"OK"};
        // The caller's captions replace the standard ones only when MessageBoxUserButtons is set
        // and the list is not empty; otherwise the low bits decide, as the next two rows show.
        QTest::newRow("user buttons") << (MessageBoxUserButtons | 3) << QStringList{"&Keep", "Replace"}
                                      << QStringList{"&Keep", "Replace"};
        QTest::newRow("no user buttons given")
            << (MessageBoxUserButtons | 14) << QStringList() << QStringList{"Yes", "No", "Cancel"};
        QTest::newRow("user buttons without the flag") << 2 << QStringList{"A"} << QStringList{"Cancel"};
    }
    void captions()
    {
        QFETCH(qint32, style);
        QFETCH(QStringList, userButtons);
        QFETCH(QStringList, expected);
        // The plan is given a null localizer here, so standard captions stay untranslated.
        QCOMPARE(MessageBoxPlan::captions(style, userButtons, nullptr), expected);

        frmMessageBox box;
        // The widget must agree with the plan: same captions, one button per caption, texts from
        // buttonTexts, and buttons named cmdButton_0, cmdButton_1, … in order.
        box.Initialize(QStringLiteral("Text"), style, QString(), QString(), QIcon(), userButtons);
        QCOMPARE(box.Captions(), expected);
        QCOMPARE(box.buttons().size(), expected.size());
        const QStringList texts = MessageBoxPlan::buttonTexts(style, userButtons, expected);
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(box.buttons()[i]->text(), texts[i]);
            QCOMPARE(box.buttons()[i]->objectName(), QStringLiteral("cmdButton_%1").arg(i));
        }
    }

    void standardCaptionsAreTranslated()
    {
        cLocalization localizer;
        localizer.setItemA(QStringLiteral("Cancel"), QStringLiteral("Abbrechen"));
        localizer.setItemA(QStringLiteral("Skip all"), QStringLiteral("Alle überspringen"));
        // Only the standard captions that have an entry are replaced; Retry and Skip have none and
        // stay as they are.
        QCOMPARE(MessageBoxPlan::captions(114, {}, &localizer),
                 (QStringList{"Retry", "Skip", "Alle überspringen", "Abbrechen"}));
        // The caller's captions are used as they are.
        QCOMPARE(MessageBoxPlan::captions(MessageBoxUserButtons, {"Cancel"}, &localizer),
                 (QStringList{"Cancel"}));

        // The form takes its translations from the global modMain::gLocalization rather than from
        // an argument, so the change goes there.
        modMain::gLocalization->setItemA(QStringLiteral("OK"), QStringLiteral("Gut"));
        frmMessageBox box;
        box.Initialize(QStringLiteral("Text"), 3);
        QCOMPARE(box.Captions(), (QStringList{"Gut", "Cancel"}));
        modMain::gLocalization->setItemA(QStringLiteral("OK"), QString());
    }

    void icons_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<QString>("key");
        // An empty key means no icon for style 0.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("info") << qint32(MessageBoxInfo) << "info";
        QTest::newRow("alert") << qint32(MessageBoxAlert) << "alert";
        QTest::newRow("question") << qint32(MessageBoxQuestion) << "question";
        QTest::newRow("critical") << qint32(MessageBoxCritical) << "critical";
        // Where several icon flags are set, one wins in the order info, alert, question, critical,
        // as these rows show.
        QTest::newRow("alert before critical") << (MessageBoxAlert | MessageBoxCritical) << "alert";
        QTest::newRow("info before all")
            << (MessageBoxInfo | MessageBoxAlert | MessageBoxQuestion | MessageBoxCritical) << "info";
        QTest::newRow("question before critical") << (MessageBoxQuestion | MessageBoxCritical) << "question";
        QTest::newRow("alert before question") << (MessageBoxQuestion | MessageBoxAlert) << "alert";
    }
    void icons()
    {
        QFETCH(qint32, style);
        QFETCH(QString, key);
        QCOMPARE(MessageBoxPlan::iconKey(style), key);
    }

    void largeIcon_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<bool>("shown");
        QTest::newRow("icon") << qint32(MessageBoxInfo) << true << true;
        QTest::newRow("no large icon") << (MessageBoxInfo | MessageBoxNoLargeIcon) << true << false;
        // Any of the flagged bits hides the picture even though an icon exists: NoLargeIcon, bit
        // 15 and bit 20 all do.
        QTest::newRow("a high bit") << (MessageBoxInfo | (1 << 20)) << true << false;
        QTest::newRow("bit 15") << (MessageBoxInfo | (1 << 15)) << true << false;
        // With no icon flag, the caller's own icon is still shown; without any icon nothing is.
        QTest::newRow("caller's own icon") << 0 << true << true;
        QTest::newRow("no icon") << 0 << false << false;
    }
    void largeIcon()
    {
        QFETCH(qint32, style);
        QFETCH(bool, hasIcon);
        QFETCH(bool, shown);
        QCOMPARE(MessageBoxPlan::showsLargeIcon(style, hasIcon), shown);
    }

    // Escape presses what Qt's own box would: Cancel, else the only button, else No; nothing where
    // the box offers none of these or shows the caller's own captions.
    void escapeButton_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<QStringList>("userButtons");
        QTest::addColumn<int>("expected");
        // The expected value is the index of the button Escape presses, or -1 when Escape does
        // nothing: for style 3 Cancel is second, so 1.
        QTest::newRow("OK, Cancel") << 3 << QStringList() << 1;
        QTest::newRow("Cancel alone") << 2 << QStringList() << 0;
        QTest::newRow("Retry..Cancel") << 114 << QStringList() << 3;
        QTest::newRow("Yes, No, Cancel") << 14 << QStringList() << 2;
        QTest::newRow("OK") << 1 << QStringList() << 0;
        QTest::newRow("no button flag") << qint32(MessageBoxCritical) << QStringList() << 0;
        QTest::newRow("Yes, No") << (12 | MessageBoxQuestion) << QStringList() << 1;
        // With OK and No but no Cancel, Escape picks No, at index 1.
        QTest::newRow("OK, No") << 9 << QStringList() << 1;
        QTest::newRow("Yes alone") << 4 << QStringList() << 0;
        // OK with Yes has neither Cancel nor No and more than one button, so Escape does nothing.
        QTest::newRow("OK, Yes") << 5 << QStringList() << -1;
        QTest::newRow("user buttons") << (MessageBoxUserButtons | 2) << QStringList{"A", "B"} << -1;
        QTest::newRow("one user button") << qint32(MessageBoxUserButtons) << QStringList{"Keep"} << -1;
    }
    void escapeButton()
    {
        QFETCH(qint32, style);
        QFETCH(QStringList, userButtons);
        QFETCH(int, expected);
        QCOMPARE(MessageBoxPlan::escapeButton(style, userButtons), expected);

        frmMessageBox box;
        // The same rows are checked on a shown box: after Escape, Button holds the index, and the
        // box hides only if a button was pressed.
        box.Initialize(QStringLiteral("Go on?"), style, QString(), QString(), QIcon(), userButtons);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
        QCOMPARE(box.Button, expected);
        QCOMPARE(box.isVisible(), expected < 0);
    }

    // Yes and No show their key letters, one each whatever the language; the others and a caller's
    // captions stand as they are.
    void buttonTexts_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Yes, No") << 12 << QStringList{"Yes", "No"} << QStringList{"&Yes", "&No"};
        QTest::newRow("all") << 127 << QStringList{"OK", "Yes", "No", "Retry", "Skip", "Skip all", "Cancel"}
                             << QStringList{"OK", "&Yes", "&No", "Retry", "Skip", "Skip all", "Cancel"};
        QTest::newRow("No alone") << 8 << QStringList{"No"} << QStringList{"&No"};
        // When two captions share a first letter, the second gets the next free letter: Si takes
        // S, so Sin becomes S&in.
        QTest::newRow("translated alike") << 14 << QStringList{"Si", "Sin", "Anular"}
                                          << QStringList{"&Si", "S&in", "Anular"};
        // An ampersand already in a translation is doubled so it shows as a character, and the key
        // marker goes in front.
        QTest::newRow("a translation's own &") << 12 << QStringList{"Y&Yes", "No"}
                                               << QStringList{"&Y&&Yes", "&No"};
        QTest::newRow("user buttons") << (MessageBoxUserButtons | 12) << QStringList{"Yes", "&Keep"}
                                      << QStringList{"Yes", "&Keep"};
    }
    void buttonTexts()
    {
        QFETCH(qint32, style);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, expected);
        // The captions stand in as the user buttons only when the flag is set, as frmMessageBox
        // would be given them.
        const QStringList userButtons = style & MessageBoxUserButtons ? captions : QStringList();
        QCOMPARE(MessageBoxPlan::buttonTexts(style, userButtons, captions), expected);
    }

    // Alt and the letter press Yes or No.
    void keyLetters_data()
    {
        QTest::addColumn<qint32>("style");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Yes") << 12 << int(Qt::Key_Y) << 0;
        QTest::newRow("No") << 12 << int(Qt::Key_N) << 1;
        QTest::newRow("No beside Cancel") << 14 << int(Qt::Key_N) << 1;
    }
    void keyLetters()
    {
        QFETCH(qint32, style);
        QFETCH(int, key);
        QFETCH(int, expected);
        frmMessageBox box;
        box.Initialize(QStringLiteral("Create the folder?"), style);
        // Yes and No are the first two buttons for both styles, so the expected indexes 0 and 1
        // match.
        QCOMPARE(box.Captions().mid(0, 2), (QStringList{"Yes", "No"}));
        box.show();
        // The box must be the active window before the Alt shortcut is sent.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(&box, Qt::Key(key), Qt::AltModifier);
        // Retries until the press has been handled, then the box must have hidden itself.
        QTRY_COMPARE(box.Button, expected);
        QVERIFY(!box.isVisible());
    }

    void layoutOfButtons()
    {
        MessageBoxPlan::Measures m;
        m.label = QSize(200, 13);
        m.captionWidths = {30, 40, 50, 60};
        // Each button is at least 100 wide, each step adds 8 between buttons, and the row starts
        // 32 in: 32 + 4 × 108 gives 464 for the button box, the panel adds 40, and the box is
        // centred at (504 − 464) / 2 = 20.
        MessageBoxPlan::Geometry g = MessageBoxPlan::layout(m);
        // Four buttons of 100: T = 432, box 464, panel 504.
        QCOMPARE(g.buttons, (QList<QRect>{QRect(32, 0, 100, 25), QRect(140, 0, 100, 25),
                                          QRect(248, 0, 100, 25), QRect(356, 0, 100, 25)}));
        QCOMPARE(g.buttonBox.width(), 464);
        QCOMPARE(g.panel.width(), 504);
        QCOMPARE(g.buttonBox.x(), 20);
        QCOMPARE(g.client, g.panel + QSize(16, 16));

        // A caption 120 wide makes its button 136 wide and moves the next.
        m.captionWidths = {120, 20};
        // A button is its caption plus 16, or 100 if that is more: 120 + 16 = 136, and the next
        // starts at 32 + 136 + 8 = 176.
        g = MessageBoxPlan::layout(m);
        QCOMPARE(g.buttons, (QList<QRect>{QRect(32, 0, 136, 25), QRect(176, 0, 100, 25)}));
        QCOMPARE(g.buttonBox.width(), 32 + 144 + 108);
    }

    // The text's width up to 800 pixels, and up to what the screen leaves beside the picture: the
    // box with its borders fits the screen's free width.
    void labelWidth_data()
    {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<int>("room");
        QTest::addColumn<bool>("largeIcon");
        QTest::addColumn<int>("width");
        // The width is the text's width plus 5, capped at 800; a room of 0 puts no limit on it, as
        // the first two rows show.
        QTest::newRow("short") << 200 << 0 << false << 205;
        QTest::newRow("long") << 1000 << 0 << false << 800;
        QTest::newRow("long on a wide screen") << 1000 << 1272 << true << 800;
        // The cap is the room less 16 and 40, and less 43 more when the picture shows: 792 − 99 =
        // 693.
        QTest::newRow("long at 800, with the picture") << 1000 << 792 << true << 792 - 16 - 40 - 43;
        QTest::newRow("long at 800, without") << 1000 << 792 << false << 792 - 16 - 40;
        QTest::newRow("short at 800") << 300 << 792 << true << 305;
        // However small the room, the width never falls below MinLabelWidth.
        QTest::newRow("a screen too small") << 1000 << 150 << true << MessageBoxPlan::MinLabelWidth;
    }
    void labelWidth()
    {
        QFETCH(int, textWidth);
        QFETCH(int, room);
        QFETCH(bool, largeIcon);
        QFETCH(int, width);
        QCOMPARE(MessageBoxPlan::labelWidth(textWidth, room, largeIcon), width);
        // The fit check is skipped for rows without a real screen width, including the room of 0
        // and the too-small screen, where the minimum width may not fit.
        if (room < 400)
            return;
        MessageBoxPlan::Measures m;
        m.label = QSize(width, 60);
        m.largeIcon = largeIcon;
        m.captionWidths = {20, 20};
        QVERIFY(MessageBoxPlan::layout(m).client.width() <= room);
    }

    void layoutOfText()
    {
        MessageBoxPlan::Measures m;
        m.label = QSize(600, 13);
        m.captionWidths = {20};
        MessageBoxPlan::Geometry g = MessageBoxPlan::layout(m);
        // The text starts 16 from the left and top.
        QCOMPARE(g.label, QRect(16, 16, 600, 13));
        // Height is the taller of text and picture plus 40 plus the 25 of the buttons: max(13, 33)
        // + 40 + 25 = 98; width is the text's 600 plus 40.
        QCOMPARE(g.panel, QSize(640, 33 + 40 + 25)); // the icon's height counts when hidden
        // The button box is 32 + 108 = 140 wide, centred, and sits 8 above the panel's bottom: 98
        // − 25 − 8 = 65.
        QCOMPARE(g.buttonBox, QRect((640 - 140) / 2, 98 - 25 - 8, 140, 25));
        QCOMPARE(g.option, QRect());

        // With the icon the text moves right by the icon and 10 pixels.
        m.largeIcon = true;
        m.label = QSize(600, 100);
        g = MessageBoxPlan::layout(m);
        // 16 + 33 + 10 = 59.
        QCOMPARE(g.label.topLeft(), QPoint(59, 16));
        QCOMPARE(g.panel, QSize(40 + 43 + 600, 100 + 40 + 25));
        const int boxY = 165 - 25 - 8;
        QCOMPARE(g.buttonBox.y(), boxY);
        // The icon is centred in the space between the top margin and the button box: (132 − 33) /
        // 2 = 49.
        QCOMPARE(g.icon, QRect(16, (boxY - 33) / 2, 33, 33));

        // An option adds twice its height; its check box sits 10 pixels below the buttons.
        m.hasOption = true;
        m.optionWidth = 150;
        const MessageBoxPlan::Geometry withOption = MessageBoxPlan::layout(m);
        // The option's height is 17, so the panel grows by 34 while the buttons keep their place.
        QCOMPARE(withOption.panel.height(), g.panel.height() + 34);
        QCOMPARE(withOption.buttonBox.y(), g.buttonBox.y());
        // The check box is its text width plus 40 wide: 150 + 40 = 190.
        QCOMPARE(withOption.option, QRect(16, boxY + 25 + 10, 190, 17));
    }

    void eachButtonGivesItsIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("option");
        for (int i = 0; i < 4; ++i) {
            QTest::addRow("button %d", i) << i << false;
            QTest::addRow("button %d, option ticked", i) << i << true;
        }
    }
    void eachButtonGivesItsIndex()
    {
        QFETCH(int, index);
        QFETCH(bool, option);
        frmMessageBox box;
        // Style 114 gives four buttons, one for each row index 0 to 3, and the fourth argument
        // supplies the option's text, which makes the check box appear.
        box.Initialize(QStringLiteral("Copy failed."), 114, QStringLiteral("Copy"),
                       QStringLiteral("&Don't ask again"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Button starts at -1 until a button is pressed.
        QCOMPARE(box.Button, -1);
        auto *check = box.findChild<QCheckBox *>(QStringLiteral("chkPersistentOption"));
        QVERIFY(check->isVisible());
        QVERIFY(!check->isChecked());
        if (option)
            QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QTest::mouseClick(box.buttons()[index], Qt::LeftButton);
        QCOMPARE(box.Button, index);
        QCOMPARE(box.PersistentOptionSelected, option);
        QVERIFY(!box.isVisible());
    }

    void closeBoxGivesMinusOne()
    {
        frmMessageBox box;
        box.Initialize(QStringLiteral("Question?"), 12, QString(), QStringLiteral("Remember"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The option is ticked before the close, yet closing must report it as not selected.
        box.findChild<QCheckBox *>()->setChecked(true);
        box.close();
        QCOMPARE(box.Button, -1);
        QVERIFY(!box.PersistentOptionSelected);
        QVERIFY(!box.isVisible());
    }

    void keyboard()
    {
        frmMessageBox box;
        // Style 14 gives Yes, No, Cancel, followed by the check box in the Tab order.
        box.Initialize(QStringLiteral("Delete?"), 14, QString(), QStringLiteral("All"));
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The first button has the focus; Tab goes through the buttons to the check box.
        QCOMPARE(QApplication::focusWidget(), box.buttons()[0]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box.buttons()[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Two more Tabs pass Cancel and reach the check box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box.findChild<QCheckBox *>());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Space ticks the option, Backtab returns to Cancel at index 2, and Return presses it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(box.Button, 2);
        QVERIFY(box.PersistentOptionSelected);
    }

    void iconOfTheStyle()
    {
        frmMessageBox info;
        info.Initialize(QStringLiteral("Done."), MessageBoxInfo);
        auto *icon = info.findChild<QLabel *>(QStringLiteral("imgLargeIcon"));
        auto *text = info.findChild<QLabel *>(QStringLiteral("lblMSG"));
        QVERIFY(!icon->isHidden());
        QVERIFY(!icon->pixmap().isNull());
        // Matches the layout: 16 + 33 + 10 puts the text at 59 beside the picture, and at 16
        // without it.
        QCOMPARE(text->x(), 59);

        frmMessageBox noIcon;
        noIcon.Initialize(QStringLiteral("Done."), MessageBoxInfo | MessageBoxNoLargeIcon);
        QVERIFY(noIcon.findChild<QLabel *>(QStringLiteral("imgLargeIcon"))->isHidden());
        QCOMPARE(noIcon.findChild<QLabel *>(QStringLiteral("lblMSG"))->x(), 16);

        // The caller's own picture shows without an icon flag.
        QPixmap own(32, 32);
        own.fill(Qt::red);
        frmMessageBox custom;
        custom.Initialize(QStringLiteral("Done."), 0, QString(), QString(), QIcon(own));
        auto *customIcon = custom.findChild<QLabel *>(QStringLiteral("imgLargeIcon"));
        QVERIFY(!customIcon->isHidden());
        // The caller's picture is shown as given, red at its centre.
        QCOMPARE(customIcon->pixmap().toImage().pixelColor(16, 16), QColor(Qt::red));
    }

    void textAndTitle()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Zaltor"));
        frmMessageBox untitled;
        // Style 0 with no title, so the title falls back to the application name set just above.
        untitled.Initialize(QStringLiteral("<b>not bold</b>"), 0);
        QCOMPARE(untitled.windowTitle(), QStringLiteral("Zaltor"));
        auto *label = untitled.findChild<QLabel *>(QStringLiteral("lblMSG"));
        // Text is shown as plain text, so markup appears literally, and the label is 5 wider than
        // the text.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>not bold</b>"));
        QCOMPARE(label->width(),
                 label->fontMetrics().horizontalAdvance(QStringLiteral("<b>not bold</b>")) + 5);
        QVERIFY(untitled.findChild<QCheckBox *>()->isHidden());

        frmMessageBox titled;
        titled.Initialize(QStringLiteral("a\r\nb"), 0, QStringLiteral("Sync"));
        QCOMPARE(titled.windowTitle(), QStringLiteral("Sync"));
        // The \r\n line break becomes \n, both in the label and in Message().
        QCOMPARE(titled.findChild<QLabel *>(QStringLiteral("lblMSG"))->text(), QStringLiteral("a\nb"));
        QCOMPARE(titled.Message(), QStringLiteral("a\nb"));
    }

    void longMessagesWrap()
    {
        const QString words = QStringLiteral("The file could not be copied to its place. ").repeated(8);
        // A path with no spaces must still be broken to fit, not only ordinary words.
        const QString path = QStringLiteral("/home/user/").append(QStringLiteral("folder").repeated(60));

        frmMessageBox one;
        one.Initialize(QStringLiteral("Short."), 0);
        // The height of a one-line label, to tell later that long messages take several lines.
        const int lineHeight = one.findChild<QLabel *>(QStringLiteral("lblMSG"))->height();

        // The test's screen is 800 pixels wide: the box fits it, picture, text and all.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (const QString &message : {words, path}) {
            frmMessageBox box;
            // A text width of 10000 asks for the widest label the screen allows with the picture,
            // and the box must use that width.
            const int width = MessageBoxPlan::labelWidth(10000, DialogLayout::room(box), true);
            QVERIFY(width < 800);
            box.Initialize(message, MessageBoxCritical);
            auto *label = box.findChild<QLabel *>(QStringLiteral("lblMSG"));
            QCOMPARE(label->width(), width);
            QVERIFY(label->height() >= 2 * lineHeight);
            // Every wrapped line fits, and nothing of the text was lost.
            for (const QString &line : label->text().split(u'\n'))
                QVERIFY(label->fontMetrics().horizontalAdvance(line) <= width);
            // Wrapping may replace or drop spaces, so spaces and line breaks are removed on both
            // sides before the characters are compared.
            QCOMPARE(label->text().remove(u'\n').remove(u' '), QString(message).remove(u' '));
            // The message the box was given stays whole.
            QCOMPARE(box.Message(), message);
            QVERIFY(box.height() > one.height());
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QVERIFY2(screen.contains(box.frameGeometry()),
                     qPrintable(QStringLiteral("%1 wide on %2").arg(box.frameGeometry().width()).arg(screen.width())));
        }
    }

    void showMessageBoxReturnsButtonAndOption()
    {
        bool option = false;
        // A zero-delay timer runs inside the modal loop that ShowMessageBox starts, so the lambda
        // can find the box as the active modal widget and press its second button.
        QTimer::singleShot(0, this, [] {
            auto *box = qobject_cast<frmMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            box->findChild<QCheckBox *>()->setChecked(true);
            box->buttons()[1]->click();
        });
        // Returns the pressed button's index, 1 for No, and writes the ticked option back through
        // the pointer.
        QCOMPARE(modMain::ShowMessageBox(QStringLiteral("Overwrite?"), 12, QString(),
                                         QStringLiteral("Always"), &option),
                 1);
        QVERIFY(option);

        option = true;
        // Closing the box instead gives -1 and sets the option to false, even though it was true
        // before the call.
        QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(modMain::ShowMessageBox(QStringLiteral("Overwrite?"), 12, QString(), QString(), &option),
                 -1);
        QVERIFY(!option);
    }

private:
    // Held for the whole run: made in initTestCase and reset in cleanupTestCase.
    std::unique_ptr<cBase> m_base;
};

ZALTOR_TEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
