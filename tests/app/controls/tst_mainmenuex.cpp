/*
 * Drives MainMenuEx and its MenuItemEx tree through a real QMainWindow and reads back what the Qt
 * menus show. Items are added under unique keys, either to the bar or under another item, and
 * MainMenuEx must be given its window through Initialize before any item can be added. It keeps
 * each QMenu's actions in step with its visible sub-items and gives out keyboard letters menu by
 * menu. Clicks reach OnItemClick through the event loop, and OnMenuPopup is raised before a menu
 * opens so the host can fill or change it. SetRows builds items only for the rows in view, and the
 * owner-drawn mode is checked pixel by pixel against Graphics colours.
 */
#include "app/controls/ImageList.h"
#include "app/controls/MainMenuEx.h"
#include "engine/storage/Graphics.h"
#include "engine/storage/cLocalization.h"
#include "tests/support/TestMain.h"
#include "tests/support/Utf16.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

using namespace zaltor;

namespace {

// A window with its menu system and a "file" menu of four entries.
struct Window
{
    // Owner-drawn by default; pass false for the plain, style-drawn menus. The four entries get
    // keys a to d and captions A to D.
    explicit Window(bool ownerDrawn = true)
    {
        menu.Initialize(&window, &images, ownerDrawn);
        // A top-level item, so its entry goes on the window's menu bar.
        file = menu.AddMenuItem(QStringLiteral("file"), QStringLiteral("&File"));
        for (const QString &key :
             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")})
            file->AddItem(key, key.toUpper());
    }

    // hPopupMenu is read through data() and cast; qobject_cast gives null if it holds no QMenu.
    QMenu *fileMenu() const { return qobject_cast<QMenu *>(file->hPopupMenu.data()); }

    // Declaration order matters: window and images are built before menu, which is initialised
    // with them, and are destroyed after it.
    QMainWindow window;
    ImageList images{16};
    MainMenuEx menu;
    MenuItemEx *file = nullptr;
};

// An entry's text as it reads: the mark of its keyboard letter gone, "&&" a plain "&".
QString readable(QString text)
{
    // A placeholder keeps escaped ampersands apart while single ones are dropped. For example,
    // "Save &As && Exit" reads as "Save As & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// The texts of the entries a menu shows, as they read; "-" for a separator.
QStringList shown(const QWidget *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : readable(action->text()));
    return texts;
}

// The entries of the visible sub-items, in their order.
QList<QAction *> visibleEntries(const MenuItemEx &item)
{
    QList<QAction *> entries;
    // Items also holds hidden sub-items; only the visible ones are expected in the QMenu.
    for (const MenuItemExPtr &sub : item.Items)
        if (sub->Visible())
            entries.append(sub->Action());
    return entries;
}

QPixmap filled(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

QByteArray languageFile(const QList<QPair<QString, QString>> &entries)
{
    // The head block comes first. Each entry is then a line led by CR LF: the English text, a 0xFF
    // character, '=' and the translation. test::utf16File turns the text into the file's bytes.
    QString text = QStringLiteral("<head>\r\nCharSet=0\r\nRTL=0\r\n</head>\r\n");
    for (const auto &[english, translation] : entries)
        text += QStringLiteral("\r\n") + english + QChar(0xFF) + u'=' + translation;
    return test::utf16File(text);
}

} // namespace

class TestMainMenuEx : public QObject
{
    Q_OBJECT

private slots:
    void initializeBindsOnce()
    {
        QMainWindow window, other;
        MainMenuEx menu;
        // Nothing can be added before Initialize.
        QVERIFY(!menu.AddMenuItem(QStringLiteral("x"), QStringLiteral("X")));
        // A null window is refused.
        QVERIFY(!menu.Initialize(nullptr, nullptr));
        QVERIFY(menu.Initialize(&window, nullptr));
        // A second Initialize fails even with another window, and the first binding stays.
        QVERIFY(!menu.Initialize(&other, nullptr));
        // Owner drawing is the default when no flag is given.
        QVERIFY(menu.IsOwnerDrawn());
        // Both gradients have 23 entries. The bar's gradient is sampled by pixel row in
        // ownerDrawnBar, and the icon column's by x in the painting tests.
        QCOMPARE(menu.BarGradient().size(), 23);
        QCOMPARE(menu.IconColumnGradient().size(), 23);
        QCOMPARE(menu.IconColumnGradient().first(),
                 Graphics::ColorFromSystemColor(Graphics::SysWindowBackground));
        // The bar's first entry is button face merged with button shadow through MergeColors at
        // weight 96.
        QCOMPARE(menu.BarGradient().first(),
                 Graphics::MergeColors(Graphics::ColorFromSystemColor(Graphics::SysButtonFace),
                                       Graphics::ColorFromSystemColor(Graphics::SysButtonShadow), 96));
    }

    void entries_data()
    {
        // Each step is "add key caption [place]", "hide key", "show key", "delete key" or "clear".
        // The entries column lists the readable texts the file menu must then show, in order.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("as added") << QStringList{} << QStringList{"A", "B", "C", "D"};
        // Places are 1-based: place 1 goes first, and place 3 goes before the third item.
        QTest::newRow("insert first") << QStringList{"add x X 1"} << QStringList{"X", "A", "B", "C", "D"};
        QTest::newRow("insert third") << QStringList{"add x X 3"} << QStringList{"A", "B", "X", "C", "D"};
        // A place past the end, or below 1, appends.
        QTest::newRow("past the end appends")
            << QStringList{"add x X 9"} << QStringList{"A", "B", "C", "D", "X"};
        QTest::newRow("below 1 appends") << QStringList{"add x X 0"} << QStringList{"A", "B", "C", "D", "X"};
        // Keys compare without case: "B" is taken by "b", so nothing is added and the caption
        // Other never shows.
        QTest::newRow("key in another case")
            << QStringList{"add B Other 1"} << QStringList{"A", "B", "C", "D"};
        // A caption of "-" makes a separator.
        QTest::newRow("separator") << QStringList{"add s - 3"} << QStringList{"A", "B", "-", "C", "D"};
        QTest::newRow("hide") << QStringList{"hide b"} << QStringList{"A", "C", "D"};
        QTest::newRow("hide and show") << QStringList{"hide b", "show b"} << QStringList{"A", "B", "C", "D"};
        // Entries shown again must return to their own places, whatever order they were hidden and
        // shown in.
        QTest::newRow("first and last back")
            << QStringList{"hide a", "hide d", "show d", "show a"} << QStringList{"A", "B", "C", "D"};
        QTest::newRow("neighbours shown in reverse")
            << QStringList{"hide b", "hide c", "show c", "show b"} << QStringList{"A", "B", "C", "D"};
        QTest::newRow("all hidden") << QStringList{"hide a", "hide b", "hide c", "hide d"} << QStringList{};
        // The place counts among all items, hidden ones too.
        QTest::newRow("insert before a hidden one")
            << QStringList{"hide a", "add x X 2"} << QStringList{"X", "B", "C", "D"};
        QTest::newRow("hidden one back after an insert")
            << QStringList{"hide a", "add x X 2", "show a"} << QStringList{"A", "X", "B", "C", "D"};
        // x at place 2 goes before the hidden b, so b comes back after X.
        QTest::newRow("insert at a hidden one's place")
            << QStringList{"hide b", "add x X 2", "show b"} << QStringList{"A", "X", "B", "C", "D"};
        QTest::newRow("delete") << QStringList{"delete c"} << QStringList{"A", "B", "D"};
        QTest::newRow("delete a hidden one")
            << QStringList{"hide b", "delete b", "show c"} << QStringList{"A", "C", "D"};
        // Deleting frees the key, so "C" in another case can be used again.
        QTest::newRow("key free after delete")
            << QStringList{"delete c", "add C New 1"} << QStringList{"New", "A", "B", "D"};
        QTest::newRow("clear") << QStringList{"clear"} << QStringList{};
        QTest::newRow("clear and fill")
            << QStringList{"clear", "add a One", "add b Two"} << QStringList{"One", "Two"};
    }

    void entries()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, entries);

        Window w;
        for (const QString &step : steps) {
            const QStringList word = step.split(u' ');
            // The arguments after the caption are the icon, the disabled icon and the place. The
            // place defaults to -1, which appends.
            if (word[0] == u"add")
                w.file->AddItem(word[1], word[2], -1, -1, word.value(3, QStringLiteral("-1")).toInt());
            else if (word[0] == u"hide")
                w.menu.Item(word[1])->setVisible(false);
            else if (word[0] == u"show")
                w.menu.Item(word[1])->setVisible(true);
            else if (word[0] == u"delete")
                QVERIFY(w.menu.Delete(word[1]));
            else if (word[0] == u"clear")
                w.file->ClearItems();
        }
        // What the menu shows, the exact actions it holds and VisibleCount must all agree.
        QCOMPARE(shown(w.fileMenu()), entries);
        // This compares the actions themselves, not their texts: the QMenu holds exactly the
        // visible items' actions in order, so hidden ones are taken out of it.
        QCOMPARE(w.fileMenu()->actions(), visibleEntries(*w.file));
        QCOMPARE(w.file->VisibleCount(), entries.size());
    }

    void aKeyInUseGivesTheFirstItem()
    {
        Window w;
        MenuItemEx *b = w.menu.Item(QStringLiteral("b"));
        // Adding under file with the used key "B" returns the existing b instead of making a new
        // item, and Item finds b under either case.
        QCOMPARE(w.menu.AddMenuItem(QStringLiteral("B"), QStringLiteral("Other"), -1, -1, 1, w.file), b);
        QCOMPARE(w.menu.Item(QStringLiteral("B")), b);
        // Keys are unique in the whole tree, not only below one item.
        QCOMPARE(w.menu.AddMenuItem(QStringLiteral("b"), QStringLiteral("Top")), b);
        // The existing item keeps its caption, and the bar gets no new entry.
        QCOMPARE(b->Text(), QStringLiteral("B"));
        QCOMPARE(shown(w.window.menuBar()), QStringList{"File"});
    }

    void newItem()
    {
        Window w;
        // In a caption, single "&" marks and "&&" are both dropped from the stored text, which
        // leaves two spaces.
        MenuItemEx *item =
            w.file->AddItem(QStringLiteral("saveAs"), QStringLiteral("Save &As && Exit"), "save");
        QVERIFY(item->Enabled());
        QVERIFY(item->Visible());
        QVERIFY(!item->IsSeparator());
        // Check state 0 is the default.
        QCOMPARE(item->CheckState(), 0);
        QCOMPARE(item->UnlocalizedText, QStringLiteral("Save As  Exit"));
        QCOMPARE(item->Text(), QStringLiteral("Save As  Exit"));
        // The third argument is stored as IconKey.
        QCOMPARE(item->IconKey, QVariant("save"));
        QCOMPARE(item->Menu, &w.menu);
        QCOMPARE(item->Parent, w.file);
        // hMenu is the parent's popup, the QMenu the entry lives in. The new item has no popup of
        // its own until it gets sub-items.
        QCOMPARE(item->hMenu, w.file->hPopupMenu);
        QVERIFY(!item->hPopupMenu);
        // a was made earlier and has a smaller hID than the new item.
        QVERIFY(w.menu.Item(QStringLiteral("a"))->hID < item->hID);
        // The text shows as it is: its own "&" marks no letter.
        QCOMPARE(readable(item->Action()->text()), QStringLiteral("Save As  Exit"));
        // setText keeps "&" as a literal character, unlike the caption given to AddItem.
        item->setText(QStringLiteral("A & B"));
        QCOMPARE(readable(item->Action()->text()), QStringLiteral("A & B"));
        // Only an item added straight to the menu system is a root item.
        QVERIFY(w.menu.Item(QStringLiteral("file"))->IsRootItem());
        QVERIFY(!item->IsRootItem());
    }

    // The menus give their letters to what they show: a hidden entry's letter goes to the others,
    // and the entries of another menu may have the same ones.
    void lettersFollowTheMenu()
    {
        Window w;
        // Each entry takes the first letter of its text that no earlier visible entry of the same
        // menu holds.
        QCOMPARE(w.fileMenu()->actions().first()->text(), QStringLiteral("&A"));
        MenuItemEx *tools = w.menu.AddMenuItem(QStringLiteral("tools"), QStringLiteral("Tools"));
        tools->AddItem(QStringLiteral("abort"), QStringLiteral("Abort"));
        tools->AddItem(QStringLiteral("again"), QStringLiteral("Again"));
        QCOMPARE(w.menu.Item(QStringLiteral("abort"))->Action()->text(), QStringLiteral("&Abort"));
        // A is held by Abort, so Again takes its next letter, g.
        QCOMPARE(w.menu.Item(QStringLiteral("again"))->Action()->text(), QStringLiteral("A&gain"));
        w.menu.Item(QStringLiteral("abort"))->setVisible(false);
        // Hiding Abort frees A for Again.
        QCOMPARE(w.menu.Item(QStringLiteral("again"))->Action()->text(), QStringLiteral("&Again"));
        w.menu.Item(QStringLiteral("abort"))->setVisible(true);
        w.menu.Item(QStringLiteral("abort"))->Delete();
        // After Abort is shown again and then deleted, A stays with Again.
        QCOMPARE(w.menu.Item(QStringLiteral("again"))->Action()->text(), QStringLiteral("&Again"));
        // The bar's entries too, so Alt and the letter open them.
        QCOMPARE(w.file->Action()->text(), QStringLiteral("&File"));
        QCOMPARE(tools->Action()->text(), QStringLiteral("&Tools"));
        tools->setText(QStringLiteral("Find"));
        // On the bar F is held by File, so Find takes i.
        QCOMPARE(tools->Action()->text(), QStringLiteral("F&ind"));
    }

    // While held, the letters wait; the last release gives each menu changed meanwhile the letters
    // it would have had entry by entry: a menu emptied and filled again, a hidden entry, a new
    // entry of the bar; an item taken out meanwhile is left alone.
    void heldLetters()
    {
        Window w;
        MenuItemEx *tools = w.menu.AddMenuItem(QStringLiteral("tools"), QStringLiteral("Tools"));
        MenuItemEx *gone = tools->AddItem(QStringLiteral("gone"), QStringLiteral("Gone"));
        gone->AddItem(QStringLiteral("inner"), QStringLiteral("Inner"));
        // Holds nest: after two holds, only the second release lets the letters be worked out.
        w.menu.HoldLabels();
        w.menu.HoldLabels();
        w.file->ClearItems();
        for (const QString &caption : {QStringLiteral("Apple"), QStringLiteral("Avocado"), QStringLiteral("Banana"),
                                       QStringLiteral("Apricot")})
            w.file->AddItem(caption.toLower(), caption);
        w.menu.Item(QStringLiteral("banana"))->setVisible(false);
        w.menu.Item(QStringLiteral("inner"))->setText(QStringLiteral("Changed"));
        // gone and its sub-item inner, whose text changed while held, are deleted before the
        // release, which must leave them alone.
        gone->Delete();
        w.menu.AddMenuItem(QStringLiteral("help"), QStringLiteral("Help"));
        w.menu.ReleaseLabels();
        w.menu.ReleaseLabels();
        const auto texts = [](const QWidget *menu) {
            QStringList marked;
            for (const QAction *action : menu->actions())
                marked.append(action->text());
            return marked;
        };
        // Traced: Apple takes A, and Avocado takes v. Banana, hidden by release time, takes none,
        // and Apricot takes p because A is held.
        QCOMPARE(texts(w.fileMenu()), (QStringList{"&Apple", "A&vocado", "A&pricot"}));
        // Help, added to the bar while held, gets its letter at the release too.
        QCOMPARE(texts(w.window.menuBar()), (QStringList{"&File", "&Tools", "&Help"}));
        QVERIFY(tools->Items.isEmpty());
    }

    void pathsAndPlaces()
    {
        Window w;
        MenuItemEx *sub =
            w.menu.Item(QStringLiteral("b"))->AddItem(QStringLiteral("deep"), QStringLiteral("Deep"));
        // A path joins the keys from the root, each led by a backslash.
        QCOMPARE(w.file->Path(), QStringLiteral("\\file"));
        QCOMPARE(sub->Path(), QStringLiteral("\\file\\b\\deep"));

        w.menu.Delete(QStringLiteral("d"));
        MenuItemEx *a = w.menu.Item(QStringLiteral("a"));
        MenuItemEx *b = w.menu.Item(QStringLiteral("b"));
        MenuItemEx *c = w.menu.Item(QStringLiteral("c"));
        // After d is deleted the items are a, b and c, with b hidden.
        b->setVisible(false);
        // VisibleIndex is 1-based among the shown entries. Hidden b reports 2, the place it would
        // take, the same as c.
        QCOMPARE(a->VisibleIndex(), 1);
        QCOMPARE(b->VisibleIndex(), 2);
        QCOMPARE(c->VisibleIndex(), 2);
        QCOMPARE(w.file->VisibleCount(), 2);
        // IndexA is 1-based among all items, hidden ones included, so c is 3 once d is gone.
        QCOMPARE(c->IndexA(), 3);
        QCOMPARE(b->IndexA(), 2);
    }

    void subMenuOpensOnlyWhileEnabled()
    {
        Window w;
        MenuItemEx *b = w.menu.Item(QStringLiteral("b"));
        // An item without sub-items puts no menu on its action.
        QVERIFY(!b->Action()->menu());
        b->AddItem(QStringLiteral("deep"), QStringLiteral("Deep"));
        // Its first sub-item attaches the item's popup to its action.
        QCOMPARE(b->Action()->menu(), b->hPopupMenu.data());
        b->setEnabled(false);
        // Disabling takes the menu off the action as well as disabling it, so the submenu can't
        // open.
        QVERIFY(!b->Action()->menu());
        QVERIFY(!b->Action()->isEnabled());
        b->setEnabled(true);
        QCOMPARE(b->Action()->menu(), b->hPopupMenu.data());
        // The bar entry's action carries the file popup.
        QCOMPARE(w.window.menuBar()->actions().first()->menu(), w.fileMenu());
    }

    void clicksArriveQueuedFromEnabledItems()
    {
        Window w;
        QSignalSpy clicks(&w.menu, &MainMenuEx::OnItemClick);
        MenuItemEx *a = w.menu.Item(QStringLiteral("a"));
        a->Action()->trigger();
        // The click isn't emitted during trigger; it comes through the event loop.
        QCOMPARE(clicks.count(), 0);
        QVERIFY(clicks.wait(1000));
        QCOMPARE(clicks.takeFirst().at(0).value<MenuItemEx *>(), a);

        // An entry disabled by the time its choice arrives raises nothing.
        a->Action()->trigger();
        // The enabled state counts when the queued click is delivered, not when the entry is
        // triggered.
        a->setEnabled(false);
        QVERIFY(!clicks.wait(100));
        // Triggered while disabled, no click comes either.
        a->Action()->trigger();
        QVERIFY(!clicks.wait(100));
    }

    // A click's handler may rebuild the menu its item is in (the recent projects, the jobs): the
    // item lives till every handler of its click is through.
    void itemLivesThroughItsClick()
    {
        Window w;
        // Items.item(1) gives the first sub-item, a, as a shared pointer; the weak pointer watches
        // its lifetime without keeping it.
        const std::weak_ptr<MenuItemEx> clicked = w.file->Items.item(1);
        // Connected first, this handler runs first and clears the menu, dropping its items.
        QObject::connect(&w.menu, &MainMenuEx::OnItemClick, &w.menu, [&w] { w.file->ClearItems(); });
        bool alive = false;
        QString key;
        QObject::connect(&w.menu, &MainMenuEx::OnItemClick, &w.menu, [&](MenuItemEx *item) {
            // In the second handler the item must still exist, although ClearItems already ran.
            alive = !clicked.expired();
            if (alive)
                key = item->Key;
        });
        QSignalSpy clicks(&w.menu, &MainMenuEx::OnItemClick);
        clicked.lock()->Action()->trigger();
        QVERIFY(clicks.wait(1000));
        QVERIFY(alive);
        QCOMPARE(key, QStringLiteral("a"));
        QVERIFY(!w.menu.Item(QStringLiteral("a")));
        // Once delivery is over, the item is gone.
        QVERIFY(clicked.expired());
    }

    void checkStatesOfPlainMenus_data()
    {
        QTest::addColumn<qint32>("state");
        QTest::addColumn<bool>("checked");

        // States 1 and 2 check the action; 0 and -1 leave it unchecked.
        QTest::newRow("none") << 0 << false;
        QTest::newRow("checked") << 1 << true;
        QTest::newRow("unchecked glyph") << -1 << false;
        QTest::newRow("pressed") << 2 << true;
    }

    void checkStatesOfPlainMenus()
    {
        QFETCH(qint32, state);
        QFETCH(bool, checked);

        Window w(false);
        QVERIFY(!w.menu.IsOwnerDrawn());
        MenuItemEx *a = w.menu.Item(QStringLiteral("a"));
        a->setCheckState(state);
        QCOMPARE(a->Action()->isChecked(), checked);
        // A choice leaves the mark to the item.
        a->Action()->trigger();
        // Triggering doesn't flip the mark: the item's state still decides it.
        QCOMPARE(a->Action()->isChecked(), checked);
    }

    // A separator of the plain menus shows a line, no "-" beside it.
    void separatorsOfPlainMenus()
    {
        Window w(false);
        MenuItemEx *separator = w.file->AddItem(QStringLiteral("s1"), QStringLiteral("-"));
        QVERIFY(separator->Action()->isSeparator());
        // The action is a separator with an empty text.
        QCOMPARE(separator->Action()->text(), QString());
    }

    void menuPopupBeforeOpening()
    {
        Window w;
        QList<MenuItemEx *> popped;
        connect(&w.menu, &MainMenuEx::OnMenuPopup, this, [&](MenuItemEx *item) {
            popped.append(item);
            // The host brings the items up to date before the menu shows them.
            w.menu.Item(QStringLiteral("c"))->setEnabled(false);
            item->AddItem(QStringLiteral("recent"), QStringLiteral("Recent"));
        });
        w.window.show();
        // Activating the bar entry opens its menu, which raises OnMenuPopup first.
        w.window.menuBar()->setActiveAction(w.file->Action());
        QTRY_VERIFY(w.fileMenu()->isVisible());
        // Raised once, with the item whose menu opens.
        QCOMPARE(popped, QList<MenuItemEx *>{w.file});
        QVERIFY(!w.menu.Item(QStringLiteral("c"))->Action()->isEnabled());
        // The entry the handler added shows in the menu that opened.
        QCOMPARE(shown(w.fileMenu()).last(), QStringLiteral("Recent"));
        w.fileMenu()->close();
    }

    void itemsMadeAsTheMenuOpens_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("Alt and its letter") << true;
        QTest::newRow("mouse click") << false;
    }

    // An item whose sub-items come as its menu opens has none before: its entry opens all the
    // same, by its keyboard letter and by the mouse, while it is enabled, and shows what the host
    // made as it was about to show.
    void itemsMadeAsTheMenuOpens()
    {
        QFETCH(bool, keyboard);
        Window w;
        MenuItemEx *later = w.menu.AddMenuItem(QStringLiteral("later"), QStringLiteral("Later"));
        QVERIFY(!later->Action()->menu());
        // With ItemsOnOpen set, the item gets an empty popup on its action, so its entry opens
        // though it has no sub-items.
        later->setItemsOnOpen(true);
        QVERIFY(later->Items.isEmpty());
        QVERIFY(later->OpensMenu());
        auto *popup = qobject_cast<QMenu *>(later->hPopupMenu.data());
        QVERIFY(popup);
        QCOMPARE(later->Action()->menu(), popup);
        // Disabling takes that popup off the action, and enabling puts it back.
        later->setEnabled(false);
        QVERIFY(!later->Action()->menu());
        later->setEnabled(true);
        QCOMPARE(later->Action()->menu(), popup);
        // With nothing to make it is a plain entry again.
        later->setItemsOnOpen(false);
        QVERIFY(!later->OpensMenu());
        QVERIFY(!later->Action()->menu());
        later->setItemsOnOpen(true);

        int made = 0;
        connect(&w.menu, &MainMenuEx::OnMenuPopup, this, [&](MenuItemEx *item) {
            // After the flag is cleared, later openings make nothing.
            if (item != later || !item->ItemsOnOpen())
                return;
            ++made;
            item->AddItem(QStringLiteral("one"), QStringLiteral("One"));
            item->AddItem(QStringLiteral("two"), QStringLiteral("Two"));
            // Clearing the flag marks the sub-items as made; the entry keeps its popup because it
            // now has items.
            item->setItemsOnOpen(false);
        });
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QMenuBar *bar = w.window.menuBar();
        const auto open = [&] {
            if (keyboard)
                QTest::keySequence(&w.window, QKeySequence::mnemonic(later->Action()->text()));
            else
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                  bar->actionGeometry(later->Action()).center());
        };
        open();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), (QStringList{"One", "Two"}));
        // OnMenuPopup made the items once, before the menu showed.
        QCOMPARE(made, 1);
        popup->close();
        // Once made they are its items, and the entry opens by them.
        QVERIFY(!later->ItemsOnOpen());
        QCOMPARE(later->Action()->menu(), popup);
        open();
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(shown(popup), (QStringList{"One", "Two"}));
        // The second opening shows the same two items and makes none.
        QCOMPARE(made, 1);
        popup->close();
    }

    void longMenus_data()
    {
        QTest::addColumn<bool>("ownerDrawn");
        QTest::newRow("owner-drawn") << true;
        QTest::newRow("plain") << false;
    }

    // A menu of more rows than the screen holds shows them in one column within the screen, with
    // items only for the rows in view: it opens at once however many there are. Up and Down scroll
    // past the ends of the view and go round, Page Up and Page Down move a page, Home and End to
    // the ends, the wheel and the pointer resting on an arrow scroll, Enter chooses the row. Opened
    // again it starts at the top; a menu of a few rows holds them all without arrows.
    void longMenus()
    {
        QFETCH(bool, ownerDrawn);
        Window w(ownerDrawn);
        MenuItemEx *jobs = w.menu.AddMenuItem(QStringLiteral("jobs"), QStringLiteral("Jobs"));
        jobs->setItemsOnOpen(true);
        // Far more rows than any screen holds, so the view must scroll.
        qint32 count = 100000;
        QSet<qint32> made;
        connect(&w.menu, &MainMenuEx::OnMenuPopup, this, [&](MenuItemEx *item) {
            if (item != jobs || !item->ItemsOnOpen())
                return;
            // SetRows takes the row count and a function that builds one row's key, caption and
            // tag; made records each row that was built.
            w.menu.SetRows(item, count, [&made](qint32 row) {
                made.insert(row);
                return MenuRow{QStringLiteral("row%1").arg(row), QStringLiteral("Row %1").arg(row), row};
            });
            item->setItemsOnOpen(false);
        });
        w.window.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QMenuBar *bar = w.window.menuBar();
        auto *popup = qobject_cast<QMenu *>(jobs->hPopupMenu.data());
        const auto open = [&] {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(jobs->Action()).center());
            // Waits for the popup to show; qWaitFor returns false if it times out.
            return QTest::qWaitFor([popup] { return popup->isVisible(); });
        };
        QVERIFY(open());
        const MenuRows *rows = jobs->Rows();
        QVERIFY(rows);
        // shown() is the number of rows in view.
        const qint32 inView = rows->shown();
        QVERIFY2(inView >= 15, qPrintable(QString::number(inView)));
        QCOMPARE(qint32(jobs->Items.count()), inView);
        // Besides the rows the popup holds two arrows: the up one (-1) first and the down one (1)
        // last.
        QCOMPARE(qint32(popup->actions().size()), inView + 2);
        // Opening built exactly the rows in view.
        QCOMPARE(qint32(made.size()), inView);
        // The popup lies within the screen in a single column: every entry starts at the same x.
        QVERIFY(popup->screen()->availableGeometry().contains(popup->geometry()));
        const int column = popup->actionGeometry(popup->actions().constFirst()).x();
        for (QAction *entry : popup->actions())
            QCOMPARE(popup->actionGeometry(entry).x(), column);
        QCOMPARE(MenuRows::arrowOf(popup->actions().constFirst()), -1);
        QCOMPARE(MenuRows::arrowOf(popup->actions().constLast()), 1);

        // The row of the active entry, which is in view.
        const auto active = [&] {
            const MenuItemEx *item = w.menu.itemOf(popup->activeAction());
            // An entry lying outside the popup's rectangle counts as no active row.
            if (!item || !popup->rect().contains(popup->actionGeometry(popup->activeAction())))
                return -1;
            return item->Tag.toInt();
        };
        // Presses a key, then checks the active row and the first row in view.
        const auto press = [&](Qt::Key key, int row, int first) {
            QTest::keyClick(popup, key);
            return active() == row && rows->first() == first;
        };
        // From no active entry, Down picks row 0. Up from 0 wraps to the last row, at the bottom
        // of a view that starts at count - inView. Down wraps back to 0.
        QVERIFY(press(Qt::Key_Down, 0, 0));
        QVERIFY(press(Qt::Key_Up, count - 1, count - inView));
        QVERIFY(press(Qt::Key_Down, 0, 0));
        // PageDown goes to the bottom of the view, row inView - 1; one more Down scrolls by a
        // single row.
        QVERIFY(press(Qt::Key_PageDown, inView - 1, 0));
        QVERIFY(press(Qt::Key_Down, inView, 1));
        // PageDown then lands on row 2 * inView - 1, the bottom of a view starting at inView.
        // PageUp goes to that view's top, and Up past it scrolls one row up.
        QVERIFY(press(Qt::Key_PageDown, 2 * inView - 1, inView));
        QVERIFY(press(Qt::Key_PageUp, inView, inView));
        QVERIFY(press(Qt::Key_Up, inView - 1, inView - 1));
        QVERIFY(press(Qt::Key_End, count - 1, count - inView));
        QVERIFY(press(Qt::Key_Home, 0, 0));
        // After Home the last row's item is gone again: items exist only for the rows in view.
        QVERIFY(!w.menu.Item(QStringLiteral("row%1").arg(count - 1)));

        // A step of the wheel scrolls three rows; the pointer on an arrow scrolls on.
        const auto wheel = [&](int delta) {
            const QPointF at = popup->rect().center();
            // One wheel notch is 120 units; a negative delta scrolls down.
            QWheelEvent event(at, popup->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(popup, &event);
        };
        wheel(-120);
        QCOMPARE(rows->first(), 3);
        wheel(120);
        QCOMPARE(rows->first(), 0);
        // Resting on the down arrow keeps scrolling.
        QTest::mouseMove(popup, popup->actionGeometry(popup->actions().constLast()).center());
        QTRY_VERIFY(rows->first() >= 3);
        // Moving onto a row stops the scrolling: the first row is unchanged 200 ms later.
        QTest::mouseMove(popup, popup->actionGeometry(popup->actions().at(inView / 2)).center());
        const qint32 stopped = rows->first();
        QTest::qWait(200);
        QCOMPARE(rows->first(), stopped);
        // Scrolling swaps items in and out, but their count stays at the rows in view.
        QCOMPARE(qint32(jobs->Items.count()), inView);
        QCOMPARE(qint32(popup->actions().size()), inView + 2);

        // Enter chooses the last row.
        QSignalSpy clicks(&w.menu, &MainMenuEx::OnItemClick);
        QVERIFY(press(Qt::Key_End, count - 1, count - inView));
        QTest::keyClick(popup, Qt::Key_Return);
        QTRY_COMPARE(clicks.count(), 1);
        const auto *chosen = clicks.first().first().value<MenuItemEx *>();
        QCOMPARE(chosen->Key, QStringLiteral("row%1").arg(count - 1));
        // The chosen item carries the row's key and its tag, the row number.
        QCOMPARE(chosen->Tag.toInt(), count - 1);
        QVERIFY(!popup->isVisible());
        // Only rows that came into view were made.
        QVERIFY2(made.size() < 4 * inView, qPrintable(QString::number(made.size())));

        // Opened again, from the top.
        QVERIFY(open());
        // Opening again resets the view to row 0.
        QCOMPARE(rows->first(), 0);
        popup->close();

        // A few rows: all of them, no arrows.
        count = 4;
        jobs->ClearItems();
        // ClearItems drops the rows object along with the items.
        QVERIFY(!jobs->Rows());
        jobs->setItemsOnOpen(true);
        QVERIFY(open());
        // Four rows fit on the screen, so SetRows makes plain items and no rows object.
        QVERIFY(!jobs->Rows());
        QCOMPARE(shown(popup), (QStringList{"Row 0", "Row 1", "Row 2", "Row 3"}));
        popup->close();
    }

    void contextMenuOfAHiddenItem()
    {
        Window w;
        MenuItemEx *drop = w.menu.AddMenuItem(QStringLiteral("drop"), QStringLiteral("Drop"));
        drop->AddItem(QStringLiteral("dropCopy"), QStringLiteral("Copy here"));
        drop->AddItem(QStringLiteral("dropMove"), QStringLiteral("Move here"));
        // Hidden, drop has no bar entry, but its menu can still pop up by key.
        drop->setVisible(false);
        QCOMPARE(shown(w.window.menuBar()), QStringList{"File"});
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));

        QSignalSpy clicks(&w.menu, &MainMenuEx::OnItemClick);
        QSignalSpy popped(&w.menu, &MainMenuEx::OnMenuPopup);
        QPoint at;
        // PopupMenu runs the menu until it closes, so the choice is made from a timer that fires
        // while the menu is open.
        QTimer::singleShot(0, this, [&] {
            auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(popup);
            at = popup->pos();
            // The first Down selects "Copy here", the second "Move here".
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QVERIFY(w.menu.PopupMenu(QStringLiteral("drop"), 30, 40));
        // The coordinates are the window's, mapped to global for the popup's position.
        QCOMPARE(at, w.window.mapToGlobal(QPoint(30, 40)));
        // Popping up by key raises OnMenuPopup once, as opening from the bar does.
        QCOMPARE(popped.count(), 1);
        // The choice comes after the menu returned.
        QCOMPARE(clicks.count(), 0);
        QVERIFY(clicks.wait(1000));
        QCOMPARE(clicks.first().at(0).value<MenuItemEx *>()->Key, QStringLiteral("dropMove"));
    }

    void popupOfNothing()
    {
        Window w;
        QVERIFY(!w.menu.PopupMenu(QStringLiteral("none")));
        // An item without sub-items has no menu to pop up.
        QVERIFY(!w.menu.PopupMenu(QStringLiteral("a")));
        QVERIFY(!w.menu.Delete(QStringLiteral("none")));
        QVERIFY(!w.menu.Item(QStringLiteral("none")));
    }

    void retranslation()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write(QStringLiteral("Deutsch.lng"),
                      languageFile({{"File", "Datei"}, {"Open", "Öffnen"}, {"Close", "Schließen"}})));
        QVERIFY(
            write(QStringLiteral("Français.lng"), languageFile({{"File", "Fichier"}, {"Open", "Ouvrir"}})));

        QMainWindow window;
        ImageList images(16);
        MainMenuEx menu;
        menu.Initialize(&window, &images);
        // Captions are handed in in English, the keys of their translations.
        MenuItemEx *file = menu.AddMenuItem(QStringLiteral("file"), QStringLiteral("&File"));
        // With no Localizer, OnLanguageChange leaves the English.
        menu.OnLanguageChange();
        QCOMPARE(shown(window.menuBar()), QStringList{"File"});

        auto localization = std::make_shared<cLocalization>();
        QVERIFY(localization->LoadFile(dir.filePath(QStringLiteral("Deutsch.lng"))));
        menu.Localizer = localization;
        menu.OnLanguageChange();
        QCOMPARE(shown(window.menuBar()), QStringList{"Datei"});
        // Items added after the language is set show their translation at once.
        file->AddItem(QStringLiteral("open"), QStringLiteral("&Open"));
        file->AddItem(QStringLiteral("sep"), QStringLiteral("-"));
        file->AddItem(QStringLiteral("close"), QStringLiteral("Close"));
        MenuItemEx *hidden = file->AddItem(QStringLiteral("hidden"), QStringLiteral("Open"));
        hidden->setVisible(false);
        // The separator stays "-", and the hidden item's entry is left out.
        QCOMPARE(shown(file->hPopupMenu), QStringList({"Öffnen", "-", "Schließen"}));

        QVERIFY(localization->LoadFile(dir.filePath(QStringLiteral("Français.lng"))));
        menu.OnLanguageChange();
        QCOMPARE(shown(window.menuBar()), QStringList{"Fichier"});
        // Without a translation the English text shows.
        QCOMPARE(shown(file->hPopupMenu), QStringList({"Ouvrir", "-", "Close"}));
        // A separator's text is not translated.
        QCOMPARE(menu.Item(QStringLiteral("sep"))->Text(), QStringLiteral("-"));
        // Hidden items get the new language too, so showing one later shows it translated.
        QCOMPARE(hidden->Text(), QStringLiteral("Ouvrir"));
        hidden->setVisible(true);
        QCOMPARE(shown(file->hPopupMenu), QStringList({"Ouvrir", "-", "Close", "Ouvrir"}));
        // The letters are the new language's.
        QCOMPARE(menu.Item(QStringLiteral("open"))->Action()->text(), QStringLiteral("&Ouvrir"));
        // Ouvrir takes O, which leaves C free for Close.
        QCOMPARE(menu.Item(QStringLiteral("close"))->Action()->text(), QStringLiteral("&Close"));
        QCOMPARE(file->Action()->text(), QStringLiteral("&Fichier"));
    }

    void ownerDrawnSizes()
    {
        Window w;
        // A separator at place 2.
        w.file->AddItem(QStringLiteral("sep"), QStringLiteral("-"), -1, -1, 2);
        QMenu *menu = w.fileMenu();
        const QFontMetrics metrics(menu->font());
        // Owner-drawn rows are 22 pixels high and separators 5.
        QCOMPARE(menu->actionGeometry(w.menu.Item(QStringLiteral("a"))->Action()).height(), 22);
        QCOMPARE(menu->actionGeometry(w.menu.Item(QStringLiteral("sep"))->Action()).height(), 5);
        MenuItemEx *wide = w.file->AddItem(QStringLiteral("wide"), QStringLiteral("A rather wide entry"));
        // An entry is at least 40 pixels wider than its text.
        QVERIFY(menu->actionGeometry(wide->Action()).width() >= metrics.horizontalAdvance(wide->Text()) + 40);

        QMenuBar *bar = w.window.menuBar();
        const QFontMetrics barMetrics(bar->font());
        w.window.show();
        // A bar entry is its text's width, measured with the mnemonic shown, plus 20.
        QCOMPARE(bar->actionGeometry(w.file->Action()).width(),
                 barMetrics.size(Qt::TextShowMnemonic, QStringLiteral("File")).width() + 20);
    }

    void plainSizesAreTheStyles()
    {
        Window w(false);
        MenuItemEx *sep = w.file->AddItem(QStringLiteral("sep"), QStringLiteral("-"));
        // Plain menus leave the separator height to the style.
        QVERIFY(w.fileMenu()->actionGeometry(sep->Action()).height() != 5);
        // The bar keeps the application's style.
        QCOMPARE(w.window.menuBar()->style(), QApplication::style());
    }

    void ownerDrawnPainting_data()
    {
        QTest::addColumn<qint32>("checkState");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("disabledIcon");
        QTest::addColumn<QColor>("atIcon");

        const QColor column; // the icon column's gradient
        // An empty string becomes the icon value -1, meaning no icon.
        QTest::newRow("nothing") << 0 << "" << true << "" << column;
        // Without an icon, check state 1 draws the IconKeyChecked picture and -1 the
        // IconKeyUnChecked one.
        QTest::newRow("checked glyph") << 1 << "" << true << "" << QColor(Qt::red);
        QTest::newRow("unchecked glyph") << -1 << "" << true << "" << QColor(Qt::blue);
        // The item's own icon wins over the check picture.
        QTest::newRow("own icon before glyph") << 1 << "green" << true << "" << QColor(Qt::green);
        // A key the image list doesn't hold draws nothing over the column.
        QTest::newRow("unknown icon") << 0 << "none" << true << "" << column;
        // When disabled with no disabled icon, the own icon still shows; when a disabled icon is
        // given, that one shows instead.
        QTest::newRow("disabled, own icon") << 0 << "green" << false << "-1" << QColor(Qt::green);
        QTest::newRow("disabled icon") << 0 << "green" << false << "grey" << QColor(Qt::gray);
    }

    void ownerDrawnPainting()
    {
        QFETCH(qint32, checkState);
        QFETCH(QString, icon);
        QFETCH(bool, enabled);
        QFETCH(QString, disabledIcon);
        QFETCH(QColor, atIcon);

        Window w;
        w.images.Add(QStringLiteral("checked"), QIcon(filled(Qt::red)));
        w.images.Add(QStringLiteral("unchecked"), QIcon(filled(Qt::blue)));
        w.images.Add(QStringLiteral("green"), QIcon(filled(Qt::green)));
        w.images.Add(QStringLiteral("grey"), QIcon(filled(Qt::gray)));
        w.menu.IconKeyChecked = QStringLiteral("checked");
        w.menu.IconKeyUnChecked = QStringLiteral("unchecked");
        MenuItemEx *item = w.file->AddItem(QStringLiteral("item"), QStringLiteral("Item"),
                                           icon.isEmpty() ? QVariant(-1) : QVariant(icon),
                                           disabledIcon.isEmpty() ? QVariant(-1) : QVariant(disabledIcon), 1);
        item->setCheckState(checkState);
        item->setEnabled(enabled);
        QMenu *menu = w.fileMenu();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage image = menu->grab().toImage();
        const QRect row = menu->actionGeometry(item->Action());
        // The column gradient is indexed by x, so the point at x 12 is expected to show entry 12.
        const QColor expected = atIcon.isValid() ? atIcon : Graphics::qColor(w.menu.IconColumnGradient()[12]);
        // The sampled point lies where the icon or check picture is drawn.
        QCOMPARE(image.pixelColor(row.left() + 12, row.top() + 11), expected);
        // The row past the icon column is the plain background.
        QCOMPARE(image.pixelColor(row.left() + 24, row.top() + 1),
                 Graphics::qColor(Graphics::SysButtonHighlight));
        menu->close();
    }

    void ownerDrawnMarks()
    {
        Window w;
        MenuItemEx *sep = w.file->AddItem(QStringLiteral("sep"), QStringLiteral("-"), -1, -1, 2);
        MenuItemEx *pressed = w.menu.Item(QStringLiteral("c"));
        pressed->setCheckState(2);
        QMenu *menu = w.fileMenu();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // b is made the selected entry before the grab.
        menu->setActiveAction(w.menu.Item(QStringLiteral("b"))->Action());
        const QImage image = menu->grab().toImage();
        const QColor highlight = Graphics::qColor(Graphics::SysHighlight);
        const QColor shadow = Graphics::qColor(Graphics::SysButtonShadow);

        // The separator: an etched line from x 22 over the shaded column.
        const QRect line = menu->actionGeometry(sep->Action());
        QCOMPARE(line.height(), 5);
        // Two shadow rows and then a highlight row make the etched line.
        QCOMPARE(image.pixelColor(line.left() + 30, line.top() + 1), shadow);
        QCOMPARE(image.pixelColor(line.left() + 30, line.top() + 2), shadow);
        QCOMPARE(image.pixelColor(line.left() + 30, line.top() + 3),
                 Graphics::qColor(Graphics::SysButtonHighlight));
        // Left of x 22 the column gradient shows through the separator's row.
        QCOMPARE(image.pixelColor(line.left() + 5, line.top() + 2),
                 Graphics::qColor(w.menu.IconColumnGradient()[5]));

        // Check state 2: a highlight frame behind the icon.
        const QRect frame = menu->actionGeometry(pressed->Action());
        // Points just inside the frame's corners are highlight, and its middle is SysMenu.
        QCOMPARE(image.pixelColor(frame.left() + 1, frame.top() + 1), highlight);
        QCOMPARE(image.pixelColor(frame.left() + 19, frame.bottom() - 1), highlight);
        QCOMPARE(image.pixelColor(frame.left() + 10, frame.top() + 10), Graphics::qColor(Graphics::SysMenu));

        // The selected entry: the selection box over its whole width, no shaded column.
        const QRect selected = menu->actionGeometry(w.menu.Item(QStringLiteral("b"))->Action());
        // The selection fill is the window background merged with highlight at weight 30.
        const qint32 tint =
            Graphics::MergeColors(Graphics::ColorFromSystemColor(Graphics::SysWindowBackground),
                                  Graphics::ColorFromSystemColor(Graphics::SysHighlight), 30);
        // The selection's left edge is the highlight border, and its fill covers the column at x 5
        // and reaches the right side.
        QCOMPARE(image.pixelColor(selected.left(), selected.top() + 10), highlight);
        QCOMPARE(image.pixelColor(selected.left() + 5, selected.top() + 10), Graphics::qColor(tint));
        QCOMPARE(image.pixelColor(selected.right() - 2, selected.top() + 10), Graphics::qColor(tint));
        menu->close();
    }

    void ownerDrawnBar()
    {
        Window w;
        // Wide enough that the right edge is far past the one entry, File.
        w.window.resize(400, 200);
        w.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        QMenuBar *bar = w.window.menuBar();
        const QImage image = bar->grab().toImage();
        const QList<qint32> &gradient = w.menu.BarGradient();
        // The empty part and an idle entry both in the bar's gradient, row by row.
        for (int row : {0, 5, std::min(bar->height(), 23) - 1}) {
            QCOMPARE(image.pixelColor(bar->width() - 3, row), Graphics::qColor(gradient[row]));
            QCOMPARE(image.pixelColor(1, row), Graphics::qColor(gradient[row]));
        }
        // Below the 23 gradient rows, a taller bar is SysMenu.
        if (bar->height() > 23)
            QCOMPARE(image.pixelColor(bar->width() - 3, 23), Graphics::qColor(Graphics::SysMenu));
    }

    void dispose()
    {
        Window w;
        QMenuBar *bar = w.window.menuBar();
        QCOMPARE(bar->actions().size(), 1);
        // Dispose takes every entry off the bar and drops all items.
        w.menu.Dispose();
        QVERIFY(bar->actions().isEmpty());
        QVERIFY(!w.menu.Item(QStringLiteral("file")));
        // After Dispose nothing can be added, as before Initialize.
        QVERIFY(!w.menu.AddMenuItem(QStringLiteral("file"), QStringLiteral("File")));
    }
};

ZALTOR_TEST_MAIN(TestMainMenuEx)

#include "tst_mainmenuex.moc"
