/*
 * Exercises SmartList through Qt Test. The control joins a text field (txtMain) with a combo
 * (cboMain) whose popup is its list, and it reports to a host by signals. Most cases build a
 * Window, type or press keys where Qt would deliver them, and then check the field's text, whether
 * the list is open, the highlighted row and the ordered log of OnBeforeExpand, OnChange,
 * OnBeforeSelect and OnBeforeCollapse. The host's answers come from Window's fill and replacement,
 * which the signal handlers apply during the emit. matchingEntry is checked on its own as a plain
 * function, and the remaining cases cover sorting, placeholders, tool tips, popup width, drops and
 * locking.
 */
#include "app/controls/ImageList.h"
#include "app/controls/SmartList.h"
#include "app/controls/SmartListPlan.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

using namespace zaltor;

namespace {

// Three entries already in ascending order ignoring case. The match and highlight expectations
// below count rows in this order: 0 for C:\Data, 1 for C:\Program Files, 2 for D:\.
const QStringList Drives{QStringLiteral("C:\\Data"), QStringLiteral("C:\\Program Files"),
                         QStringLiteral("D:\\")};

// A shown window with a list and a field before it; the list's events are recorded in order.
struct Window
{
    QWidget window;
    // Members are built in declaration order, so window already exists when the field and the list
    // are created with it as parent.
    QLineEdit *before = new QLineEdit(&window);
    SmartList *list = new SmartList(&window);
    QStringList events;
    // What OnBeforeSelect answers; empty keeps the text.
    QString replacement;
    // What OnBeforeExpand fills the list with.
    QStringList fill;

    Window()
    {
        window.resize(400, 300);
        before->setGeometry(10, 10, 100, 25);
        list->setGeometry(10, 50, 300, list->height());
        QObject::connect(list, &SmartList::OnChange, [this] { events.append(QStringLiteral("change")); });
        // Logs the request and, when fill is set, replaces the entries before the list opens, as a
        // host filling the list on demand would; with fill empty the entries stay as they are.
        QObject::connect(list, &SmartList::OnBeforeExpand, [this] {
            events.append(QStringLiteral("expand"));
            if (!fill.isEmpty()) {
                list->ClearItems();
                for (const QString &text : std::as_const(fill))
                    list->AddItem(text);
            }
        });
        QObject::connect(list, &SmartList::OnBeforeCollapse,
                         [this] { events.append(QStringLiteral("collapse")); });
        // The handler gets a pointer to the text being chosen and may overwrite it.
        // DirectConnection makes it run during the emit, so the list can read the answer back
        // right afterwards. The log records the text as offered, before any replacement.
        QObject::connect(
            list, &SmartList::OnBeforeSelect, list,
            [this](QString *text) {
                events.append(QStringLiteral("select ") + *text);
                if (!replacement.isEmpty())
                    *text = replacement;
            },
            Qt::DirectConnection);
        window.show();
        // A constructor cannot use QVERIFY, so a window that never shows ends the whole run.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("The window did not show");
        // The user works in the list.
        list->setFocus();
    }

    QAbstractItemView *view() const { return list->cboMain()->view(); }
    // Row of the popup view's current index, or -1 when it has none.
    int highlighted() const { return view()->currentIndex().row(); }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < list->ItemCount(); ++i)
            texts.append(list->ItemText(i));
        return texts;
    }
    // Types into the list as the user does: the focus is on the list, the keys go where Qt sends
    // them (to the open list once it shows).
    void type(const QString &text)
    {
        // The target is looked up again for each character, because one key can open the popup and
        // the next must then go to the popup's focus widget instead of the focused field.
        for (const QChar c : text) {
            QWidget *target = QApplication::activePopupWidget()
                                  ? QApplication::activePopupWidget()->focusWidget()
                                  : QApplication::focusWidget();
            QTest::keyClicks(target, QString(c));
        }
    }
    // Routes a single key the same way as type, so Return, Tab and the arrows reach the open list
    // when it shows.
    void key(Qt::Key key)
    {
        QWidget *target = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->focusWidget()
                                                            : QApplication::focusWidget();
        QTest::keyClick(target, key);
    }
};

} // namespace

class TestSmartList : public QObject
{
    Q_OBJECT

private slots:
    // positions holds what each AddItem returns, the row the new text landed in at that moment.
    // Sorted: "beta" goes to 0, "Alpha" sorts before it to 0, and "alpha2" goes to 1. With equal
    // texts, "a" goes after "A" to 1 and "B" after "b" to 3, so a new text lands after its
    // existing equals. Unsorted, each text is appended.
    void insertsInOrder_data()
    {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("sorted, ignoring case")
            << true << QStringList{"beta", "Alpha", "alpha2"} << QStringList{"Alpha", "alpha2", "beta"}
            << QList<int>{0, 0, 1};
        QTest::newRow("equal texts keep their order")
            << true << QStringList{"b", "A", "a", "B"} << QStringList{"A", "a", "b", "B"}
            << QList<int>{0, 0, 1, 3};
        QTest::newRow("unsorted") << false << QStringList{"beta", "Alpha", "alpha2"}
                                  << QStringList{"beta", "Alpha", "alpha2"} << QList<int>{0, 1, 2};
    }
    void insertsInOrder()
    {
        QFETCH(bool, sorted);
        QFETCH(QStringList, added);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, positions);
        ImageList images(16);
        images.Add(QStringLiteral("pic"), QApplication::style()->standardIcon(QStyle::SP_DirIcon));
        SmartList list;
        list.setImages(&images);
        list.Sorted = sorted;
        list.setText(QStringLiteral("typed"));
        // The spy starts after setText, so it counts only what adding and clearing emit, which
        // must be nothing.
        QSignalSpy changes(&list, &SmartList::OnChange);
        QList<int> at;
        for (const QString &text : std::as_const(added))
            at.append(list.AddItem(text, QStringLiteral("pic")));
        QCOMPARE(at, positions);
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(list.ItemText(i), order[i]);
            // Each entry keeps its image key, and the combo shows the icon that the ImageList
            // holds under that key.
            QCOMPARE(list.ItemImageKey(i), QStringLiteral("pic"));
            QVERIFY(!list.cboMain()->itemIcon(i).isNull());
        }
        // Filling the list never touches the field.
        QCOMPARE(list.Text(), QStringLiteral("typed"));
        list.ClearItems();
        QCOMPARE(list.ItemCount(), 0);
        QCOMPARE(list.Text(), QStringLiteral("typed"));
        QCOMPARE(changes.count(), 0);
    }

    // The rows trace the lookup over Drives, ignoring case. "c:\pro" starts entry 1. "c:\q" starts
    // none and would sort after entry 1, so it gets 1. "c:\" starts entries 0 and 1, and the first
    // wins. "a" and the empty text fall to 0, while "z" and "d:\x" go to the last row, 2. An empty
    // list gives -1.
    void matchingEntry_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("match");
        QTest::newRow("start of an entry") << Drives << "c:\\pro" << 1;
        QTest::newRow("last before where it would stand") << Drives << "c:\\q" << 1;
        QTest::newRow("first that starts with it") << Drives << "c:\\" << 0;
        QTest::newRow("before everything") << Drives << "a" << 0;
        QTest::newRow("after everything") << Drives << "z" << 2;
        QTest::newRow("empty text") << Drives << "" << 0;
        QTest::newRow("longer than an entry") << Drives << "d:\\x" << 2;
        QTest::newRow("empty list") << QStringList() << "c" << -1;
    }
    void matchingEntry()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, typed);
        QFETCH(int, match);
        QCOMPARE(SmartListPlan::matchingEntry(entries, typed), match);
    }

    // Typing opens the list after asking the host, highlights the matching entry, and goes on in
    // the field while the list is open; once no entry begins with the text, the list closes.
    void typingOpensAndHighlights()
    {
        Window w;
        w.list->ExpandOnChange = true;
        w.fill = Drives;
        w.list->setFocus();
        // Each character asks the host first, so the fill is in place before the list opens and
        // the highlight is chosen.
        w.type(QStringLiteral("c:\\pro"));
        QCOMPARE(w.list->Text(), QStringLiteral("c:\\pro"));
        QVERIFY(w.list->Expanded());
        QCOMPARE(w.highlighted(), 1);
        QStringList expected;
        // "c:\pro" is six characters, and each one logs expand before change.
        for (int i = 0; i < 6; ++i)
            expected << QStringLiteral("expand") << QStringLiteral("change");
        QCOMPARE(w.events, expected);
        w.key(Qt::Key_Backspace);
        w.key(Qt::Key_Backspace);
        w.key(Qt::Key_Backspace);
        // Three backspaces leave "c:\", and "q" makes "c:\q". No entry begins with that, so the
        // list closes, although matchingEntry would still return 1.
        w.type(QStringLiteral("q"));
        QCOMPARE(w.list->Text(), QStringLiteral("c:\\q"));
        QVERIFY(!w.list->Expanded());
        w.key(Qt::Key_Backspace);
        // One backspace back to "c:\" reopens the list and highlights row 0, the first entry that
        // starts with it.
        QVERIFY(w.list->Expanded());
        QCOMPARE(w.highlighted(), 0);
    }

    // Typing opened the list; a click on another control of the window closes the list and acts
    // there the first time, as it does when no list is open.
    void clickBesideTheOpenList()
    {
        Window w;
        w.list->ExpandOnChange = true;
        w.fill = Drives;
        auto *start = new QPushButton(QStringLiteral("Start"), &w.window);
        start->setGeometry(290, 250, 100, 30);
        start->show();
        QSignalSpy clicks(start, &QPushButton::clicked);
        w.list->setFocus();
        w.type(QStringLiteral("c:"));
        QVERIFY(w.list->Expanded());
        // The click goes to the window's handle rather than to the button, at the button's centre
        // in window coordinates, so the open popup sees it first.
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, start->geometry().center());
        QVERIFY(!w.list->Expanded());
        QCOMPARE(clicks.count(), 1);
        // The button must not stay pressed once the popup has closed.
        QVERIFY(!start->isDown());
    }

    // Without ExpandOnChange, typing only reports changes: the host is never asked to fill and the
    // list stays closed.
    void typingWithoutExpandOnChange()
    {
        Window w;
        w.fill = Drives;
        w.list->setFocus();
        w.type(QStringLiteral("c:"));
        QVERIFY(!w.list->Expanded());
        QCOMPARE(w.events, (QStringList{"change", "change"}));
    }

    // A text written by code reports one change but does not open the list, even with
    // ExpandOnChange set and entries to show.
    void textFromCode()
    {
        Window w;
        w.list->ExpandOnChange = true;
        w.fill = Drives;
        w.before->setFocus();
        w.list->setText(QStringLiteral("c:\\pro"));
        QVERIFY(!w.list->Expanded());
        QCOMPARE(w.events, QStringList{"change"});
        // Only the user moves the focus: a host showing a new location leaves it where it is.
        QVERIFY(!w.list->cboMain()->hasFocus());
    }

    void expandedWrites()
    {
        Window w;
        w.fill = Drives;
        w.list->setText(QStringLiteral("d"));
        w.events.clear();
        // Closing a list that is already closed asks nothing of the host.
        w.list->setExpanded(false);
        QVERIFY(w.events.isEmpty());
        w.list->setExpanded(true);
        QVERIFY(w.list->Expanded());
        QCOMPARE(w.highlighted(), 2);
        w.list->setExpanded(true);
        // A second open request while the list is open logs no further expand.
        QCOMPARE(w.events, QStringList{"expand"});
        w.list->setExpanded(false);
        QVERIFY(!w.list->Expanded());
        QCOMPARE(w.events, (QStringList{"expand", "collapse"}));
        // Opened by the user, the host is asked all the same.
        w.list->cboMain()->showPopup();
        QVERIFY(w.list->Expanded());
        QCOMPARE(w.events.last(), QStringLiteral("expand"));
    }

    // Enter in the field asks the host; its text shows, and a kept text closes the list when asked.
    void enterInTheField_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("collapseOnSelect");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stillOpen");
        QTest::addColumn<QStringList>("events");
        // The rows vary whether typing had opened the list, whether the host replaces the text,
        // and CollapseOnSelect. A kept text logs only the select, and it closes an open list when
        // CollapseOnSelect is set. A replaced text logs a change and leaves an open list open even
        // then. A closed list logs no collapse.
        QTest::newRow("kept, closes")
            << true << "" << true << "c:\\pro" << false << QStringList{"select c:\\pro", "collapse"};
        QTest::newRow("kept, stays open")
            << true << "" << false << "c:\\pro" << true << QStringList{"select c:\\pro"};
        QTest::newRow("replaced, stays open") << true << "/home/user" << true << "/home/user" << true
                                              << QStringList{"select c:\\pro", "change"};
        QTest::newRow("closed list, kept")
            << false << "" << true << "c:\\pro" << false << QStringList{"select c:\\pro"};
        QTest::newRow("closed list, replaced") << false << "/home/user" << true << "/home/user" << false
                                               << QStringList{"select c:\\pro", "change"};
    }
    void enterInTheField()
    {
        QFETCH(bool, open);
        QFETCH(QString, replacement);
        QFETCH(bool, collapseOnSelect);
        QFETCH(QString, text);
        QFETCH(bool, stillOpen);
        QFETCH(QStringList, events);
        Window w;
        w.list->ExpandOnChange = open;
        w.list->CollapseOnSelect = collapseOnSelect;
        w.fill = Drives;
        w.list->setFocus();
        w.type(QStringLiteral("c:\\pro"));
        QCOMPARE(w.list->Expanded(), open);
        // The log is cleared so that only what Enter causes is compared.
        w.events.clear();
        w.replacement = replacement;
        w.key(Qt::Key_Return);
        QCOMPARE(w.list->Text(), text);
        QCOMPARE(w.list->Expanded(), stillOpen);
        QCOMPARE(w.events, events);
    }

    // A chosen entry goes to the host first; the field shows what the host answers.
    void choosingAnEntry_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("text");
        // Row 2, D:\, is the target in every row. The key rows move the highlight from row 1 to
        // row 2 with Down, so both ways choose D:\.
        QTest::newRow("click, kept") << false << ""
                                     << "D:\\";
        QTest::newRow("click, replaced") << false << "E:\\"
                                         << "E:\\";
        QTest::newRow("keys, kept") << true << ""
                                    << "D:\\";
        QTest::newRow("keys, replaced") << true << "E:\\"
                                        << "E:\\";
    }
    void choosingAnEntry()
    {
        QFETCH(bool, byKeys);
        QFETCH(QString, replacement);
        QFETCH(QString, text);
        Window w;
        w.fill = Drives;
        // "C:\Pro" starts entry 1 ignoring case, so opening highlights it.
        w.list->setText(QStringLiteral("C:\\Pro"));
        w.list->setExpanded(true);
        QCOMPARE(w.highlighted(), 1);
        w.events.clear();
        w.replacement = replacement;
        if (byKeys) {
            // Browsing chooses nothing; Enter does.
            w.key(Qt::Key_Down);
            QCOMPARE(w.list->Text(), QStringLiteral("C:\\Pro"));
            QVERIFY(w.events.isEmpty());
            w.key(Qt::Key_Return);
        } else {
            QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {},
                              w.view()->visualRect(w.view()->model()->index(2, 0)).center());
        }
        QVERIFY(!w.list->Expanded());
        QCOMPARE(w.list->Text(), text);
        QCOMPARE(w.events, (QStringList{"select D:\\", "change"}));
        // After choosing, the focus is back on the combo.
        QVERIFY(w.list->cboMain()->hasFocus());
    }

    // Up and Down in the field open the list and browse it.
    void arrowsInTheField()
    {
        Window w;
        w.fill = Drives;
        w.list->setText(QStringLiteral("c:\\data"));
        w.events.clear();
        // "c:\data" matches row 0, so Down opens the list and moves the highlight on to row 1 at
        // once, leaving the field's text alone. The host is asked to fill, but no change is
        // logged.
        w.key(Qt::Key_Down);
        QVERIFY(w.list->Expanded());
        QCOMPARE(w.highlighted(), 1);
        QCOMPARE(w.list->Text(), QStringLiteral("c:\\data"));
        QCOMPARE(w.events, QStringList{"expand"});
        w.key(Qt::Key_Return);
        // Return takes the highlighted entry's text as the list holds it, with its own capitals.
        QCOMPARE(w.list->Text(), QStringLiteral("C:\\Program Files"));
    }

    // Neither the wheel nor the page keys put an entry into the field, as the combo would.
    void fieldKeepsItsText()
    {
        Window w;
        for (const QString &text : Drives)
            w.list->AddItem(text);
        w.list->setText(QStringLiteral("typed"));
        w.events.clear();
        // PageDown is sent straight to the combo rather than routed by focus. The wheel event
        // turns one notch down (-120).
        QTest::keyClick(w.list->cboMain(), Qt::Key_PageDown);
        QWheelEvent wheel(QPointF(5, 5), w.list->cboMain()->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w.list->cboMain(), &wheel);
        QCOMPARE(w.list->Text(), QStringLiteral("typed"));
        QVERIFY(w.events.isEmpty());
        QVERIFY(!w.list->Expanded());
    }

    // Tab moves on as from any field.
    void tabMovesTheFocus()
    {
        Window w;
        w.list->ExpandOnChange = true;
        w.fill = Drives;
        auto *after = new QLineEdit(&w.window);
        after->setGeometry(10, 100, 100, 25);
        after->show();
        // after follows the list in the tab chain, so Tab from the open list must land there.
        QWidget::setTabOrder(w.list, after);
        w.list->setFocus();
        w.type(QStringLiteral("c"));
        QVERIFY(w.list->Expanded());
        // Tab closes the list without choosing anything, so the typed "c" stays in the field.
        w.key(Qt::Key_Tab);
        QVERIFY(!w.list->Expanded());
        // QTRY_VERIFY keeps the event loop running until the focus arrives, since it may move only
        // after the popup has closed.
        QTRY_VERIFY(after->hasFocus());
        QCOMPARE(w.list->Text(), QStringLiteral("c"));
    }

    void dynamicListHoldsPlaceholders()
    {
        Window w;
        // With DummyListSize 4, a dynamic list holds four empty rows while closed. Opening
        // replaces them with what the host fills in, and closing puts the placeholders back
        // without touching the field's text.
        w.list->DummyListSize = 4;
        w.list->setText(QStringLiteral("kept"));
        w.list->setDynamicList(true);
        QCOMPARE(w.entries(), (QStringList{"", "", "", ""}));
        // The placeholders are not enabled, so they cannot be chosen.
        QVERIFY(!(w.list->cboMain()->model()->index(0, 0).flags() & Qt::ItemIsEnabled));
        w.fill = Drives;
        w.list->setExpanded(true);
        QCOMPARE(w.entries(), Drives);
        w.list->setExpanded(false);
        QCOMPARE(w.entries(), (QStringList{"", "", "", ""}));
        QCOMPARE(w.list->Text(), QStringLiteral("kept"));
    }

    void toolTipShowsAWideText()
    {
        Window w;
        w.list->setText(QStringLiteral("short"));
        QCOMPARE(w.list->txtMain()->toolTip(), QString());
        // "/home/user/" plus 80 characters makes a 91-character text, too wide for the field, so
        // the field shows it as its tool tip; "short" gets none.
        const QString wide = QStringLiteral("/home/user/") + QString(80, u'x');
        w.list->setText(wide);
        QCOMPARE(w.list->txtMain()->toolTip(), wide);
        w.list->ShowToolTips = false;
        w.list->setText(wide + u'y');
        QCOMPARE(w.list->txtMain()->toolTip(), wide + u'y');
    }

    void droppedWidth()
    {
        Window w;
        w.list->resize(120, w.list->height());
        for (const QString &text : Drives)
            w.list->AddItem(text);
        // Until a width is set, the dropped width is the control's own width, 120 here.
        QCOMPARE(w.list->DroppedWidth(), 120);
        w.list->setDroppedWidth(200);
        QCOMPARE(w.list->DroppedWidth(), 200);
        w.list->setExpanded(true);
        // The popup's window may be wider than asked, so only a lower bound is checked.
        QVERIFY(w.view()->window()->width() >= 200);
    }

    void dropsGoToTheHost()
    {
        Window w;
        w.list->setText(QStringLiteral("field"));
        // Drops are off until enabled, and enabling them makes the field accept drops.
        QVERIFY(!w.list->OLEDropEnabled());
        w.list->setOLEDropEnabled(true);
        QVERIFY(w.list->txtMain()->acceptDrops());
        Qt::DropAction answer = Qt::IgnoreAction;
        QList<const QMimeData *> dropped;
        // OLEDragOver passes a pointer to the effect, and the handler writes the host's answer
        // into it during the emit, which is why the connection is direct.
        connect(
            w.list, &SmartList::OLEDragOver, w.list,
            [&](const QMimeData *, Qt::DropAction *effect) { *effect = answer; }, Qt::DirectConnection);
        connect(w.list, &SmartList::OLEDragDrop, w.list,
                [&](const QMimeData *data) { dropped.append(data); });
        QMimeData data;
        data.setText(QStringLiteral("dropped text"));
        QLineEdit *field = w.list->txtMain();
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &refused);
        // With IgnoreAction as the answer, the drag enter is refused.
        QVERIFY(!refused.isAccepted());
        answer = Qt::CopyAction;
        QDragEnterEvent accepted(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &accepted);
        QVERIFY(accepted.isAccepted());
        // The host's CopyAction becomes the event's drop action.
        QCOMPARE(accepted.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(field, &drop);
        // The drop hands the host the same QMimeData object that came with the event.
        QCOMPARE(dropped, QList<const QMimeData *>{&data});
        // The field takes nothing itself.
        QCOMPARE(w.list->Text(), QStringLiteral("field"));
    }

    void lockedAndEnabled()
    {
        Window w;
        w.list->setLocked(true);
        QVERIFY(w.list->Locked());
        // Locked makes the field read-only. Disabling the control afterwards disables both the
        // field and the combo.
        QVERIFY(w.list->txtMain()->isReadOnly());
        w.list->setEnabled(false);
        QVERIFY(!w.list->txtMain()->isEnabled());
        QVERIFY(!w.list->cboMain()->isEnabled());
    }
};

ZALTOR_TEST_MAIN(TestSmartList)
#include "tst_smartlist.moc"
