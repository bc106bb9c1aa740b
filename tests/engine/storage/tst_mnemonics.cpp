#include "engine/storage/Mnemonics.h"
#include "engine/windows/KeyLetters.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

using namespace zaltor;

namespace {

QStringList markedAll(const QStringList &captions, const QList<qsizetype> &places)
{
    QStringList texts;
    for (qsizetype i = 0; i < captions.size(); ++i)
        texts.append(Mnemonics::marked(captions[i], places[i]));
    return texts;
}

// The letter a text marks, as pressed; none without a mark.
QChar letterOf(const QString &text)
{
    qsizetype at = -1;
    const QString caption = Mnemonics::plain(text, &at);
    return at < 0 ? QChar() : Mnemonics::letter(caption[at]);
}

} // namespace

class TestMnemonics : public QObject
{
    Q_OBJECT

private slots:
    // Each entry gets a keyboard letter of its own, in any language: first letters of words first,
    // in order, letters before digits; an entry without a free letter takes one from an entry that
    // can do with another, and gets none where no letter is left.
    void letters_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("first letters")
            << QStringList{"Project", "File", "Tools"} << QStringList{"&Project", "&File", "&Tools"};
        QTest::newRow("a word further on") << QStringList{"Save project", "Save project as..."}
                                           << QStringList{"&Save project", "Save &project as..."};
        QTest::newRow("a letter inside") << QStringList{"File", "Filter"} << QStringList{"&File", "F&ilter"};
        QTest::newRow("case and other scripts")
            << QStringList{"über", "Über alles", "Ändern"} << QStringList{"&über", "Über &alles", "&Ändern"};
        QTest::newRow("nothing left") << QStringList{"ab", "ba", "a b"} << QStringList{"&ab", "&ba", "a b"};
        QTest::newRow("empty, own ampersand") << QStringList{"", "R&D"} << QStringList{"", "&R&&D"};
        QTest::newRow("words before numbers")
            << QStringList{"Sync 3 files", "Sync 5 files"} << QStringList{"&Sync 3 files", "Sync 5 &files"};
        QTest::newRow("a number last of all") << QStringList{"a 1", "a"} << QStringList{"a &1", "&a"};
        QTest::newRow("a letter handed on") << QStringList{"ab", "a"} << QStringList{"a&b", "&a"};
        QTest::newRow("handed on along a chain")
            << QStringList{"abc", "ab", "a"} << QStringList{"ab&c", "a&b", "&a"};
    }
    void letters()
    {
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        QCOMPARE(markedAll(captions, Mnemonics::assign(captions)), marked);
    }

    // A preferred place is kept while its letter is free, the first entry winning; letters given
    // before are not given again, and those given join them.
    void preferredAndTaken_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<qsizetype>>("preferred");
        QTest::addColumn<QString>("takenBefore");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("kept") << QStringList{"Start", "Summary"} << QList<qsizetype>{0, 1} << QString()
                              << QStringList{"&Start", "S&ummary"};
        QTest::newRow("kept before others are served")
            << QStringList{"Open", "Close"} << QList<qsizetype>{-1, 2} << QString()
            << QStringList{"O&pen", "Cl&ose"};
        QTest::newRow("the first keeps it")
            << QStringList{"Save", "Send"} << QList<qsizetype>{0, 0} << QString() << QStringList{"&Save", "S&end"};
        QTest::newRow("taken elsewhere") << QStringList{"Start"} << QList<qsizetype>{0} << QStringLiteral("s")
                                         << QStringList{"S&tart"};
        QTest::newRow("not a letter") << QStringList{"(None)"} << QList<qsizetype>{0} << QString()
                                      << QStringList{"(&None)"};
    }
    void preferredAndTaken()
    {
        QFETCH(QStringList, captions);
        QFETCH(QList<qsizetype>, preferred);
        QFETCH(QString, takenBefore);
        QFETCH(QStringList, marked);
        QSet<QChar> taken;
        for (const QChar c : takenBefore)
            taken.insert(c);
        const QList<qsizetype> places = Mnemonics::assign(captions, preferred, &taken);
        QCOMPARE(markedAll(captions, places), marked);
        for (const QString &text : marked)
            QVERIFY(taken.contains(letterOf(text)));
    }

    // A marked text's caption (its translation key) and letter, and its translation as shown: the
    // letter on the same letter where the translation has it, at a word's beginning first.
    void plainAndTranslated_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the same letter") << "&Start"
                                         << "Start" << 0 << "Starten"
                                         << "&Starten";
        QTest::newRow("at a word's beginning")
            << "Don't use directory &cache"
            << "Don't use directory cache" << 20 << "Verzeichnis-Cache nicht verwenden"
            << "Verzeichnis-&Cache nicht verwenden";
        QTest::newRow("a letter the translation lacks") << "C&onnect"
                                                        << "Connect" << 1 << "Verbinden"
                                                        << "&Verbinden";
        QTest::newRow("untranslated") << "C&onnect"
                                      << "Connect" << 1 << "Connect"
                                      << "C&onnect";
        QTest::newRow("own ampersands") << "R&&D"
                                        << "R&D" << -1 << "F&E"
                                        << "F&&E";
    }
    void plainAndTranslated()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(int, place);
        QFETCH(QString, translation);
        QFETCH(QString, shown);
        qsizetype at = -2;
        QCOMPARE(Mnemonics::plain(text, &at), caption);
        QCOMPARE(int(at), place);
        QCOMPARE(Mnemonics::translated(text, translation), shown);
    }

    // A window gives every button, check box, checkable frame, tab and field label a letter of
    // its own, keeping a designed one, leaving the menu bar's and the Alt shortcuts' letters alone
    // and what names nothing as it is.
    void windowPlacesItsLetters()
    {
        QDialog window;
        auto *bar = new QMenuBar(&window);
        bar->addMenu(QStringLiteral("&File"));
        new QShortcut(QKeySequence(QStringLiteral("Alt+X")), &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setMenuBar(bar);
        auto *start = new QPushButton(QStringLiteral("&Start"));
        auto *field = new QLineEdit;
        auto *label = new QLabel(QStringLiteral("Folder:"));
        label->setBuddy(field);
        auto *source = new QCheckBox(QStringLiteral("Sync files"));
        auto *target = new QCheckBox(QStringLiteral("Sync files"));
        auto *fix = new QCheckBox(QStringLiteral("Fix"));
        auto *group = new QGroupBox(QStringLiteral("Options"));
        group->setCheckable(true);
        auto *tabs = new QTabBar;
        tabs->addTab(QStringLiteral("General"));
        tabs->addTab(QStringLiteral("Sync"));
        auto *note = new QLabel(QStringLiteral("Nothing to reach"));
        auto *plus = new QPushButton(QStringLiteral("+"));
        for (QWidget *widget : std::initializer_list<QWidget *>{start, label, field, source, target, fix, group,
                                                                 tabs, note, plus})
            layout->addWidget(widget);
        KeyLetters::keep(&window);

        QCOMPARE(start->text(), QStringLiteral("&Start"));
        const QStringList texts{label->text(),  source->text(),    target->text(),   fix->text(),
                                group->title(), tabs->tabText(0), tabs->tabText(1)};
        QSet<QChar> letters{u's', u'f', u'x'};
        for (const QString &text : texts) {
            const QChar letter = letterOf(text);
            QVERIFY2(!letter.isNull() && !letters.contains(letter), qPrintable(text));
            letters.insert(letter);
        }
        QCOMPARE(Mnemonics::plain(source->text()), QStringLiteral("Sync files"));
        QCOMPARE(note->text(), QStringLiteral("Nothing to reach"));
        QCOMPARE(plus->text(), QStringLiteral("+"));
        // Shown, the letters stay.
        window.show();
        QCOMPARE(QStringList({label->text(), source->text(), target->text(), fix->text(), group->title(),
                              tabs->tabText(0), tabs->tabText(1)}),
                 texts);
    }

    // The pages of a stack never show together: theirs may share a letter, never one of what
    // shows beside them.
    void pagesShareLetters()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *next = new QPushButton(QStringLiteral("Next"));
        auto *pages = new QStackedWidget;
        auto *job = new QCheckBox(QStringLiteral("Name"));
        auto *task = new QCheckBox(QStringLiteral("Name"));
        pages->addWidget(job);
        pages->addWidget(task);
        layout->addWidget(pages);
        layout->addWidget(next);
        KeyLetters::keep(&window);
        QCOMPARE(next->text(), QStringLiteral("&Next"));
        QCOMPARE(job->text(), QStringLiteral("N&ame"));
        QCOMPARE(task->text(), QStringLiteral("N&ame"));
    }

    // A caption that changes keeps its letter where the new one has it, else takes a free one.
    void changedCaptionKeepsItsLetter()
    {
        QDialog window;
        auto *layout = new QVBoxLayout(&window);
        auto *source = new QCheckBox(QStringLiteral("Sync 3 files (1 KB)"));
        auto *target = new QCheckBox(QStringLiteral("Sync 2 files (2 KB)"));
        layout->addWidget(source);
        layout->addWidget(target);
        KeyLetters::keep(&window);
        QCOMPARE(source->text(), QStringLiteral("&Sync 3 files (1 KB)"));
        QCOMPARE(target->text(), QStringLiteral("Sync 2 &files (2 KB)"));
        source->setText(QStringLiteral("No files for sync"));
        KeyLetters::place(&window);
        QCOMPARE(source->text(), QStringLiteral("No files for &sync"));
        target->setText(QStringLiteral("No files to create"));
        KeyLetters::place(&window);
        QCOMPARE(target->text(), QStringLiteral("No &files to create"));
        source->setText(QStringLiteral("Overwrite"));
        KeyLetters::place(&window);
        QCOMPARE(source->text(), QStringLiteral("&Overwrite"));
        QCOMPARE(target->text(), QStringLiteral("No &files to create"));
    }
};

ZALTOR_TEST_MAIN(TestMnemonics)
#include "tst_mnemonics.moc"
