/*
 * Tests CommonDialogs in two ways. Its static helpers are fed data tables and compared with the
 * expected texts, numbers and lists. Its dialog methods run against real Qt dialogs, which
 * answerModal or answerColorDialog answer as they open. The helper tests cover how colour
 * arguments are read and answered, how font descriptions are parsed and written, how filter
 * strings become Qt name filters and suffixes, and how paths and chosen files are split. The
 * dialog tests also record the title, folder, filters and name each dialog opened with.
 */
#include "app/controls/CommonDialogs.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>

#include <algorithm>

using namespace zaltor;
using zaltor::test::answerColorDialog;
using zaltor::test::answerModal;

// Registers FontChoice as a meta-type, which QTest::addColumn needs for the readFont and fontText
// tables.
Q_DECLARE_METATYPE(CommonDialogs::FontChoice)

class TestCommonDialogs : public QObject
{
    Q_OBJECT

private slots:
    void startColor_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<qint32>("start");

        // RRGGBB text becomes a number with red in the low byte: FF8000 gives 0x0080FF.
        QTest::newRow("RRGGBB orange") << QVariant(QStringLiteral("FF8000")) << 0x0080FF;
        QTest::newRow("lower case") << QVariant(QStringLiteral("0a0b0c")) << 0x0C0B0A;
        QTest::newRow("number red") << QVariant(255) << 0x0000FF;
        // The text 255 gives the same 0x0000FF as the number 255.
        QTest::newRow("short numeric text") << QVariant(QStringLiteral("255")) << 0x0000FF;
        // Text that is not hexadecimal, and no argument at all, both start at 0.
        QTest::newRow("not hexadecimal") << QVariant(QStringLiteral("orange")) << 0;
        QTest::newRow("nothing") << QVariant() << 0;
    }

    void startColor()
    {
        QFETCH(QVariant, argument);
        QFETCH(qint32, start);
        QCOMPARE(CommonDialogs::startColor(argument), start);
    }

    void colorAnswer_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<qint32>("chosen");
        QTest::addColumn<QVariant>("answer");

        // The answer takes the form of the argument: a text argument gets RRGGBB text, so the
        // chosen 0x563412 is answered as 123456.
        QTest::newRow("text") << QVariant(QStringLiteral("FF8000")) << 0x563412
                              << QVariant(QStringLiteral("123456"));
        // All six digits are kept: 0x0000FF is answered as FF0000.
        QTest::newRow("text, leading zeros")
            << QVariant(QStringLiteral("FF8000")) << 0x0000FF << QVariant(QStringLiteral("FF0000"));
        // A cancel, chosen -1, answers empty text for a text argument and -1 for a number.
        QTest::newRow("text cancelled") << QVariant(QStringLiteral("FF8000")) << -1 << QVariant(QString());
        // Even short text such as 255 is answered as six-digit text.
        QTest::newRow("short text answered as text")
            << QVariant(QStringLiteral("255")) << 0x00FF00 << QVariant(QStringLiteral("00FF00"));
        QTest::newRow("number") << QVariant(255) << 0x563412 << QVariant(0x563412);
        QTest::newRow("number cancelled") << QVariant(255) << -1 << QVariant(-1);
    }

    void colorAnswer()
    {
        QFETCH(QVariant, argument);
        QFETCH(qint32, chosen);
        QFETCH(QVariant, answer);
        QCOMPARE(CommonDialogs::colorAnswer(argument, chosen), answer);
    }

    void getColor_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QColor>("shownFirst");
        QTest::addColumn<QColor>("picked");
        QTest::addColumn<QVariant>("answer");

        const QColor none;
        // shownFirst is the colour the dialog opens with, read from the argument as startColor
        // reads it.
        QTest::newRow("RRGGBB text") << QVariant(QStringLiteral("FF8000")) << QColor(255, 128, 0)
                                     << QColor(0x12, 0x34, 0x56) << QVariant(QStringLiteral("123456"));
        QTest::newRow("text cancelled")
            << QVariant(QStringLiteral("FF8000")) << QColor(255, 128, 0) << none << QVariant(QString());
        QTest::newRow("number") << QVariant(255) << QColor(255, 0, 0) << QColor(0x12, 0x34, 0x56)
                                << QVariant(0x563412);
        QTest::newRow("number cancelled") << QVariant(255) << QColor(255, 0, 0) << none << QVariant(-1);
    }

    void getColor()
    {
        QFETCH(QVariant, argument);
        QFETCH(QColor, shownFirst);
        QFETCH(QColor, picked);
        QFETCH(QVariant, answer);

        QColor shown;
        answerColorDialog(picked, &shown);
        CommonDialogs dialogs;
        QCOMPARE(dialogs.GetColor(argument), answer);
        QCOMPARE(shown, shownFirst);
    }

    void readFont_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<CommonDialogs::FontChoice>("font");

        using F = CommonDialogs::FontChoice;
        // An empty description keeps the defaults: Arial, regular, 10 points.
        QTest::newRow("empty") << "" << F{"Arial", false, false, 10};
        QTest::newRow("bold 12pt Courier New")
            << "bold 12pt Courier New" << F{"Courier New", true, false, 12};
        // Style words may come anywhere and in any case, and BOLDER counts as bold; the remaining
        // words make up the name in their order.
        QTest::newRow("any order and case")
            << "Courier ITALIC 8pt New BOLDER" << F{"Courier New", true, true, 8};
        // oblique counts as italic, and a size in px is taken as the size.
        QTest::newRow("oblique") << "oblique 9px Sans" << F{"Sans", false, true, 9};
        // Only two digits of a size are taken, so 125pt gives 12.
        QTest::newRow("two digits of a size") << "125pt Serif" << F{"Serif", false, false, 12};
        // One-letter words are dropped, so 1 is not a size and the default 10 stays.
        QTest::newRow("one-letter words left out") << "a 1 Mono" << F{"Mono", false, false, 10};
        // Runs of blanks become single spaces in the name.
        QTest::newRow("double blanks")
            << "bold  10pt  Liberation  Sans" << F{"Liberation Sans", true, false, 10};
        // Without a name the default stays; the last word is a size or a style.
        QTest::newRow("no name") << "bold 12pt" << F{"Arial", true, false, 12};
    }

    void readFont()
    {
        QFETCH(QString, description);
        QFETCH(CommonDialogs::FontChoice, font);
        QCOMPARE(CommonDialogs::readFont(description), font);
    }

    void fontText_data()
    {
        QTest::addColumn<CommonDialogs::FontChoice>("font");
        QTest::addColumn<QString>("text");

        using F = CommonDialogs::FontChoice;
        // The text puts italic before bold, then the size in pt, then the name; a size of -1 is
        // left out.
        QTest::newRow("italic bold") << F{"Arial", true, true, 10} << "italic bold 10pt Arial";
        QTest::newRow("regular") << F{"Courier New", false, false, 8} << "8pt Courier New";
        QTest::newRow("no size") << F{"Sans", true, false, -1} << "bold Sans";
    }

    void fontText()
    {
        QFETCH(CommonDialogs::FontChoice, font);
        QFETCH(QString, text);
        QCOMPARE(CommonDialogs::fontText(font), text);
    }

    void getFont()
    {
        // A family that has a bold italic face, so the dialog keeps the choice as made.
        QString family;
        for (const QString &candidate : QFontDatabase::families()) {
            const QStringList styles = QFontDatabase::styles(candidate);
            if (std::any_of(styles.begin(), styles.end(), [&](const QString &style) {
                    return QFontDatabase::bold(candidate, style) && QFontDatabase::italic(candidate, style);
                })) {
                family = candidate;
                break;
            }
        }
        // Without such a family the test is skipped rather than failed.
        if (family.isEmpty())
            QSKIP("No font family with a bold italic face on this machine");
        QFont shown;
        // Records the font the dialog opened with, then accepts a bold italic 10-point font of
        // family.
        answerModal<QFontDialog>([&](QFontDialog *dialog) {
            shown = dialog->currentFont();
            QFont font(family);
            font.setPointSize(10);
            font.setBold(true);
            font.setItalic(true);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        CommonDialogs dialogs;
        // The answer is the accepted font written in the fontText form, while the dialog opened
        // with the parsed description: bold, not italic, 12 points.
        QCOMPARE(dialogs.GetFont(QStringLiteral("bold 12pt ") + family),
                 QStringLiteral("italic bold 10pt ") + family);
        QCOMPARE(shown.family(), family);
        QVERIFY(shown.bold());
        QVERIFY(!shown.italic());
        QCOMPARE(shown.pointSize(), 12);

        // A rejected dialog answers an empty string.
        answerModal<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
        QCOMPARE(dialogs.GetFont(family), QString());
    }

    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("filters");

        // *.* becomes * in the patterns while the text keeps its own brackets, so All Files
        // (*.*)|*.* gives All Files (*.*) (*).
        QTest::newRow("all files") << "All Files (*.*)|*.*" << QStringList{"All Files (*.*) (*)"};
        // Texts and pattern lists alternate, separated by |, and each ; between patterns becomes a
        // blank.
        QTest::newRow("patterns split at blanks")
            << "Text files|*.txt;*.log|Projects (*.zlp)|*.zlp"
            << QStringList{"Text files (*.txt *.log)", "Projects (*.zlp) (*.zlp)"};
        QTest::newRow("blanks around") << " Logs | *.log ; *.txt " << QStringList{"Logs (*.log *.txt)"};
        // An empty pattern list becomes *; a text with no | after it gives no filter.
        QTest::newRow("no pattern") << "Everything|" << QStringList{"Everything (*)"};
        QTest::newRow("text alone") << "Everything" << QStringList{};
    }

    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, filters);
        QCOMPARE(CommonDialogs::nameFilters(filter), filters);
    }

    void startFolder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");

        // A path that ends in a separator is the folder, with backslashes turned into slashes. A
        // file path, a bare name or an empty path gives an empty folder.
        QTest::newRow("slash") << "/home/u/projects/"
                               << "/home/u/projects/";
        QTest::newRow("backslash") << "/home/u\\projects\\"
                                   << "/home/u/projects/";
        QTest::newRow("file") << "/home/u/projects/a.zlp"
                              << "";
        QTest::newRow("name only") << "a.zlp"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void startFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(CommonDialogs::startFolder(path), folder);
    }

    void folderAndNames_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("answer");

        // The answer is the folder, with no trailing slash except for the root, followed by each
        // name; no files give a list of one empty string.
        QTest::newRow("one file") << QStringList{"/home/u/a.txt"} << QStringList{"/home/u", "a.txt"};
        QTest::newRow("several") << QStringList{"/home/u/a.txt", "/home/u/b c.log"}
                                 << QStringList{"/home/u", "a.txt", "b c.log"};
        QTest::newRow("in the root") << QStringList{"/a.txt"} << QStringList{"/", "a.txt"};
        QTest::newRow("none") << QStringList{} << QStringList{""};
    }

    void folderAndNames()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, answer);
        QCOMPARE(CommonDialogs::folderAndNames(files), answer);
    }

    void openSeveralFiles()
    {
        QTemporaryDir dir;
        for (const char *name : {"a.txt", "b.log", "c.dat"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString title, folder;
        QStringList filters;
        answerModal<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            // Quoted names pick two of the three files in the name field of Qt's own file dialog.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"a.txt\" \"b.log\""));
            static_cast<QDialog *>(dialog)->accept();
        });
        CommonDialogs dialogs;
        const QVariant answer = dialogs.GetOpenFile(
            dir.path() + u'/', QString(), QStringLiteral("Text|*.txt;*.log|All Files (*.*)|*.*"), true);
        QCOMPARE(answer.toStringList(), QStringList({dir.path(), "a.txt", "b.log"}));
        // Without a title from the caller, the dialog is titled Open File...
        QCOMPARE(title, QStringLiteral("Open File..."));
        QCOMPARE(folder, dir.path());
        QCOMPARE(filters, QStringList({"Text (*.txt *.log)", "All Files (*.*) (*)"}));

        answerModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        // A cancel answers a list of one empty string in multiple mode, and an empty QString in
        // single mode.
        QCOMPARE(dialogs.GetOpenFile(dir.path() + u'/', QString(), QString(), true).toStringList(),
                 QStringList{""});
        answerModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        const QVariant single = dialogs.GetOpenFile(dir.path() + u'/');
        QCOMPARE(single.typeId(), QMetaType::QString);
        QCOMPARE(single.toString(), QString());
    }

    void saveProposesTheFile()
    {
        QTemporaryDir dir;
        QString title, folder, name;
        answerModal<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            static_cast<QDialog *>(dialog)->accept();
        });
        CommonDialogs dialogs;
        // A full file path opens the dialog in its folder with the name filled in, and accepting
        // answers the same path.
        QCOMPARE(dialogs.GetSaveFile(dir.filePath(QStringLiteral("new.zlp")), QString(),
                                     QStringLiteral("Projects|*.zlp")),
                 dir.filePath(QStringLiteral("new.zlp")));
        QCOMPARE(title, QStringLiteral("Save File..."));
        QCOMPARE(folder, dir.path());
        QCOMPARE(name, QStringLiteral("new.zlp"));

        // A folder: the dialog starts there with no name, under the caller's title.
        answerModal<QFileDialog>([&](QFileDialog *dialog) {
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            dialog->reject();
        });
        QCOMPARE(dialogs.GetSaveFile(dir.path() + u'/', QStringLiteral("Save Project")), QString());
        QCOMPARE(title, QStringLiteral("Save Project"));
        QCOMPARE(folder, dir.path());
        QCOMPARE(name, QString());
    }

    // A name saved without an extension gets the one of the filter chosen in the dialog; a name
    // with one, or the filter of all files, keeps it as typed.
    void saveAddsTheFilterExtension_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        const QString projects = QStringLiteral("Zaltor project (*.zlp)|*.zlp|All files|*.*");
        // The name typed without an extension gets zlp from the first filter.
        QTest::newRow("project") << projects << 0 << "my sync"
                                 << "my sync.zlp";
        QTest::newRow("extension typed") << projects << 0 << "my.sync"
                                         << "my.sync";
        // chosen 1 picks All files, whose *.* gives no suffix.
        QTest::newRow("all files chosen") << projects << 1 << "my sync"
                                          << "my sync";
        QTest::newRow("language") << "Language file|*.lng|All files|*" << 0 << "Deutsch"
                                  << "Deutsch.lng";
        // With several patterns the first one, txt, is used.
        QTest::newRow("log: the first pattern")
            << "Log File (*.txt;*.log)|*.txt;*.log|All Files (*.*)|*.*" << 0 << "today"
            << "today.txt";
    }
    void saveAddsTheFilterExtension()
    {
        QFETCH(QString, filter);
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir dir;
        answerModal<QFileDialog>([&](QFileDialog *dialog) {
            // The user picks the filter in its box, then types the name.
            auto *filters = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            filters->setFocus();
            // Each Down key moves the filter box to the next filter, so chosen is the index of the
            // picked filter.
            for (int i = 0; i < chosen; ++i)
                QTest::keyClick(filters, Qt::Key_Down);
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
            static_cast<QDialog *>(dialog)->accept();
        });
        CommonDialogs dialogs;
        QCOMPARE(dialogs.GetSaveFile(dir.path() + u'/', QString(), filter), dir.filePath(saved));
    }

    void filterSuffix_data()
    {
        QTest::addColumn<QString>("nameFilter");
        QTest::addColumn<QString>("suffix");
        // The suffix is the first pattern's extension without the leading *. part. A pattern of *
        // or *.*, a wildcard in the extension, or a filter with no brackets gives no suffix.
        QTest::newRow("one pattern") << "Zaltor project (*.zlp) (*.zlp)"
                                     << "zlp";
        QTest::newRow("the first of two") << "Log File (*.txt *.log)"
                                          << "txt";
        QTest::newRow("all files") << "All files (*)" << QString();
        QTest::newRow("any extension") << "All Files (*.*) (*.*)" << QString();
        QTest::newRow("wildcard in it") << "Backups (*.b?k)" << QString();
        QTest::newRow("no patterns") << "Everything" << QString();
    }
    void filterSuffix()
    {
        QFETCH(QString, nameFilter);
        QFETCH(QString, suffix);
        QCOMPARE(CommonDialogs::filterSuffix(nameFilter), suffix);
    }

    // IsInitialized turns true once mobjCommonDialog points at an owner widget.
    void initializedByOwner()
    {
        CommonDialogs dialogs;
        QVERIFY(!dialogs.IsInitialized());
        QWidget owner;
        dialogs.mobjCommonDialog = &owner;
        QVERIFY(dialogs.IsInitialized());
    }
};

ZALTOR_TEST_MAIN(TestCommonDialogs)

#include "tst_commondialogs.moc"
