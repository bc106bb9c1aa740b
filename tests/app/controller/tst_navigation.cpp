/*
 * Tests the navigation history behind the main window's file list. A `Browsing` fixture builds two
 * shown roots and replays a list of steps: back, forward, up, removing a root, or showing a
 * folder. The `moves` test then checks which folder is shown, the history's current position and
 * entry count, and whether the back, forward and up buttons are enabled. The `toolTips` test
 * checks what text those buttons carry after moving back.
 */
#include "app/controls/SmartBar.h"
#include "app/views/cqListView.h"
#include "engine/model/cRoot.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModelEngine.h"
#include "tests/support/TestMain.h"

using namespace zaltor;
using namespace zaltor::test;

namespace {

// The main window's list and navigation bar over two shown roots: r1000 holds "a/sub" and "b" on
// both sides, r1001 holds "c". The list shows r1000's root folder, the first shown root.
struct Browsing
{
    // Folders are created on both sides before the tree and list views are initialized and the
    // bars built. `first` and `second` are then looked up as the shown roots whose sides match
    // these paths.
    Browsing()
    {
        for (TestSide *side : {&source, &target}) {
            side->createDir(QStringLiteral("a/sub"));
            side->createDir(QStringLiteral("b"));
        }
        other.createDir(QStringLiteral("c"));
        f.base->InitializeTreeView(*f.window);
        f.base->InitializeListView(*f.window);
        f.window->BuildBars();
        first = ModelEngine::shownRoot(*f.engine, source.path(), target.path());
        second = ModelEngine::shownRoot(*f.engine, other.path(), otherTarget.path());
    }

    // One step: "<" back, ">" forward, "^" up, "-" and a root key removes that root, else the
    // engine path of a folder to show.
    void step(const QString &step)
    {
        // The one-character keys are compared against the whole step, so a path never matches
        // them. A step such as "-r1001" removes the root found under the key "r1001" (`mid(1)`).
        // Any other step shows that folder through `BuildList`.
        if (step == u'<')
            f.base->NavigateBack();
        else if (step == u'>')
            f.base->NavigateForward();
        else if (step == u'^')
            f.base->NavigateUp();
        else if (step.startsWith(u'-'))
            f.engine->RemoveRoot(f.engine->Root(step.mid(1)).get());
        else
            list().BuildList(f.engine->GetFolder(step), true, false);
    }
    cqListView &list() const { return *f.base->ListView; }
    // Gives an empty string when the list has no folder, so the comparison in `moves` still works.
    QString shown() const { return list().Folder ? list().Folder->Path() : QString(); }
    // "back", "forward", "up", each with "!" in front while disabled.
    QString buttons() const
    {
        // For example, with only the first root shown this yields "!back !forward !up".
        QStringList states;
        for (const char *key : {"back", "forward", "up"}) {
            const bool on = f.window->tlbNavigation()->Button(QLatin1String(key))->isEnabled();
            states.append((on ? QString() : QStringLiteral("!")) + QLatin1String(key));
        }
        return states.join(u' ');
    }
    QString toolTip(const char *key) const
    {
        return f.window->tlbNavigation()->Button(QLatin1String(key))->toolTip();
    }

    // Declared first, so the fixture's controller, engine and window exist before the four sides
    // are made.
    ControllerFixture f;
    TestSide source;
    TestSide target;
    // `other` and `otherTarget` are the two sides of the second root.
    TestSide other;
    TestSide otherTarget;
    cRootPtr first;
    cRootPtr second;
};

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    // `current` and `count` are the history's position and number of entries. Before any step the
    // list already shows r1000 as one entry, so showing "r1000" again adds nothing. In "a new
    // folder drops the rest", going back twice sits at entry 1 of 3. Showing r1000\b then replaces
    // entries 2 and 3, which leaves 2 of 2.
    void moves_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("buttons");
        QTest::newRow("first root shown") << QStringList{} << "r1000" << 1 << 1 << "!back !forward !up";
        QTest::newRow("three folders") << QStringList{"r1000", "r1000\\a", "r1000\\a\\sub"} << "r1000\\a\\sub"
                                       << 3 << 3 << "back !forward up";
        QTest::newRow("back twice") << QStringList{"r1000", "r1000\\a", "r1000\\a\\sub", "<", "<"} << "r1000"
                                    << 1 << 3 << "!back forward !up";
        QTest::newRow("a new folder drops the rest")
            << QStringList{"r1000", "r1000\\a", "r1000\\a\\sub", "<", "<", "r1000\\b"} << "r1000\\b" << 2 << 2
            << "back !forward up";
        QTest::newRow("back and forward")
            << QStringList{"r1000", "r1000\\a", "<", ">"} << "r1000\\a" << 2 << 2 << "back !forward up";
        QTest::newRow("forward at the end")
            << QStringList{"r1000", "r1000\\a", ">"} << "r1000\\a" << 2 << 2 << "back !forward up";
        QTest::newRow("a refresh adds nothing")
            << QStringList{"r1000\\a", "r1000\\a"} << "r1000\\a" << 2 << 2 << "back !forward up";
        QTest::newRow("up") << QStringList{"r1000\\a\\sub", "^"} << "r1000\\a" << 3 << 3
                            << "back !forward up";
        QTest::newRow("up from a root folder")
            << QStringList{"r1000", "^"} << "r1000" << 1 << 1 << "!back !forward !up";
        // History: r1000 (1), r1001 (2), r1001\c (3), r1000\a (4). After r1001 is removed, going
        // back skips entries 3 and 2 and lands on 1. The count stays 4, and forward remains
        // enabled.
        QTest::newRow("a removed root is passed over")
            << QStringList{"r1000", "r1001", "r1001\\c", "r1000\\a", "-r1001", "<"} << "r1000" << 1 << 4
            << "!back forward !up";
        // After going back twice to entry 1 and removing r1001, going forward skips entry 2 and
        // lands on entry 3, r1000\a.
        QTest::newRow("forward passes over it too")
            << QStringList{"r1000", "r1001", "r1000\\a", "<", "<", "-r1001", ">"} << "r1000\\a" << 3 << 3
            << "back !forward up";
        QTest::newRow("nothing earlier left")
            << QStringList{"r1001\\c", "-r1000", "<"} << "r1001\\c" << 1 << 2 << "!back forward up";
    }
    // `UpdateNavigationBar` runs before the steps, so the row without steps still checks button
    // states computed from the starting history.
    void moves()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, shown);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(QString, buttons);
        Browsing t;
        // Both roots must be found, since the steps name r1000 and r1001 by key.
        QVERIFY(t.f.loaded && t.first && t.second);
        t.f.base->UpdateNavigationBar();
        for (const QString &step : steps)
            t.step(step);
        QCOMPARE(t.shown(), shown);
        QCOMPARE(t.f.base->NavigationHistory.Current(), current);
        QCOMPARE(t.f.base->NavigationHistory.Count(), count);
        QCOMPARE(t.buttons(), buttons);
    }

    // "back" and "forward" name where they lead, "up" the parent; a disabled button keeps its text.
    void toolTips()
    {
        // After the third step and one back, the list shows r1000\a. Back then leads to the root,
        // forward to `sub`, and up to the parent, which is the root. A second back reaches the
        // root itself, where back and up are disabled but keep their texts.
        Browsing t;
        QVERIFY(t.f.loaded);
        const QString root = QStringLiteral("Root: ") + t.first->DisplayName();
        for (const QString step : {"r1000", "r1000\\a", "r1000\\a\\sub", "<"})
            t.step(step);
        QCOMPARE(t.toolTip("back"), root);
        QCOMPARE(t.toolTip("forward"), QStringLiteral("../a/sub"));
        QCOMPARE(t.toolTip("up"), root);
        t.step(QStringLiteral("<"));
        QCOMPARE(t.toolTip("forward"), QStringLiteral("../a"));
        QCOMPARE(t.toolTip("back"), root);
        QCOMPARE(t.toolTip("up"), root);
    }
};

ZALTOR_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
