/*
 * Tests the storage helpers and the folder picker. The helpers are splitting a double into two
 * 32-bit halves and joining them back, left padding, priority letters and special-folder paths.
 * The picker tests all go through pick(), which queues a zero-delay timer before the modal picker
 * starts. That timer runs inside the picker's own event loop, hands the shown QFileDialog to the
 * test's answer and then closes it. Each picker test builds its folders in the TreeFixture member
 * m_dir and compares the path BrowseForFolder returns.
 */
#include "contract/Error.h"
#include "engine/storage/qeltGlobal.h"
#include "engine/storage/qeltString.h"
#include "engine/storage/qeltThreading.h"
#include "engine/windows/qeltBrowseForFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

using namespace zaltor;
using namespace zaltor::qeltBrowseForFolder;
using zaltor::test::TreeFixture;

class TestRoutines : public QObject
{
    Q_OBJECT

    TreeFixture m_dir;

    // Runs the picker; once it is shown, answer() looks at it and closes it.
    QString pick(const QString &startFolder, qint32 rootFolder, bool includeFiles,
                 const std::function<void(QFileDialog *)> &answer, bool showEditBox = false)
    {
        bool answered = false;
        // The zero-delay timer is queued before BrowseForFolder blocks, so it fires from inside
        // the picker's modal event loop, while the picker is the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            // Any other modal widget, or none at all, leaves answered false.
            if (!dialog)
                return;
            answered = true;
            answer(dialog);
            // A picker that refused the answer would wait for ever: close it, and the test fails.
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        });
        const QString chosen =
            BrowseForFolder(QStringLiteral("Pick"), startFolder, rootFolder, showEditBox, includeFiles);
        // A distinct text instead of an empty string, so a test expecting a path, or a cancel,
        // fails when no picker appeared.
        if (!answered)
            return QStringLiteral("(no picker shown)");
        return chosen;
    }

private slots:
    // Each row gives the value split, the halves expected when the test's high starts at 7, and
    // what joining those halves gives. Joining reads low as unsigned: in "2^32 - 1" low is -1,
    // read as 4294967295, so the join gives 7 * 2^32 + 4294967295 rather than the value.
    void splitAndJoin_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::addColumn<double>("joined");
        // High starts at 7: it changes only where the value has a high half.
        QTest::newRow("2^32") << 4294967296.0 << 1 << 0 << 4294967296.0;
        QTest::newRow("2^32 - 1") << 4294967295.0 << 7 << -1 << 7.0 * 4294967296.0 + 4294967295.0;
        QTest::newRow("2^31") << 2147483648.0 << 7 << int(-2147483647 - 1)
                              << 7.0 * 4294967296.0 + 2147483648.0;
        QTest::newRow("2^31 - 1") << 2147483647.0 << 7 << 2147483647 << 7.0 * 4294967296.0 + 2147483647.0;
        QTest::newRow("halves") << 3.0 * 4294967296.0 + 5.0 << 3 << 5 << 3.0 * 4294967296.0 + 5.0;
        // 3000000000 does not fit a signed low half, so it is held as 3000000000 - 2^32 =
        // -1294967296 and read back unsigned.
        QTest::newRow("low above 2^31") << 4294967296.0 + 3000000000.0 << 1
                                        << int(3000000000LL - 4294967296LL) << 4294967296.0 + 3000000000.0;
        // -100 fits the low half alone, so high keeps its 7 and the join reads -100 unsigned as
        // 2^32 - 100 = 4294967196.
        QTest::newRow("negative") << -100.0 << 7 << -100 << 7.0 * 4294967296.0 + 4294967196.0;
        QTest::newRow("zero") << 0.0 << 7 << 0 << 7.0 * 4294967296.0;
    }
    void splitAndJoin()
    {
        QFETCH(double, value);
        QFETCH(int, high);
        QFETCH(int, low);
        QFETCH(double, joined);
        // Starting values the split must overwrite or, for a value without a high half, leave;
        // 12345 is in no row, so a low half left untouched fails.
        qint32 gotHigh = 7;
        qint32 gotLow = 12345;
        qeltGlobal::SplitLargeNumber(value, gotHigh, gotLow);
        QCOMPARE(gotHigh, high);
        QCOMPARE(gotLow, low);
        QCOMPARE(qeltGlobal::JoinLargeNumber(gotHigh, gotLow), joined);
    }

    // Halves that don't fit 32 bits overflow, and the caller's halves stay as they were.
    void splitOverflows_data()
    {
        QTest::addColumn<double>("value");
        // 2^31 * 2^32 has a high half of 2^31, one beyond the largest signed 32-bit value.
        QTest::newRow("high half beyond 2^31") << 2147483648.0 * 4294967296.0;
        // One below -2^31, the least a signed 32-bit half holds.
        QTest::newRow("below -2^31") << -2147483649.0;
    }
    void splitOverflows()
    {
        QFETCH(double, value);
        qint32 high = 7;
        qint32 low = 9;
        try {
            qeltGlobal::SplitLargeNumber(value, high, low);
            QFAIL("no overflow");
        } catch (const Error &error) {
            // QFAIL above fails the row when nothing is thrown; an Error of another number fails
            // here.
            QCOMPARE(error.number(), 6);
        }
        // Both halves keep the caller's values, so the split writes neither half when it throws.
        QCOMPARE(high, 7);
        QCOMPARE(low, 9);
    }

    // The high half is read signed and scaled by 2^32, the low half unsigned: -2^31 as low gives
    // 2^31, -1 as low gives 2^32 - 1, and -1 as high gives -2^32.
    void joinReadsTheLowHalfUnsigned()
    {
        QCOMPARE(qeltGlobal::JoinLargeNumber(0, int(-2147483647 - 1)), 2147483648.0);
        QCOMPARE(qeltGlobal::JoinLargeNumber(0, -1), 4294967295.0);
        QCOMPARE(qeltGlobal::JoinLargeNumber(-1, 0), -4294967296.0);
    }

    // Padding goes on the left up to width. Text already as wide or wider comes back whole, an
    // empty fill pads with blanks, and only the fill's first character is used.
    void padLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("padded");
        QTest::newRow("one digit") << "7" << 2 << "0"
                                   << "07";
        QTest::newRow("wide enough") << "12" << 2 << "0"
                                     << "12";
        QTest::newRow("never cut") << "123" << 2 << "0"
                                   << "123";
        QTest::newRow("empty fill is a blank") << "7" << 3 << ""
                                               << "  7";
        QTest::newRow("first character of the fill") << "7" << 3 << "xy"
                                                     << "xx7";
        QTest::newRow("empty text") << "" << 2 << "0"
                                    << "00";
    }
    void padLeft()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, fill);
        QFETCH(QString, padded);
        QCOMPARE(qeltString::PadLeft(text, width, fill), padded);
    }

    // Letters for the priority values the row names give; a value not listed, 0 among them, gives
    // "n".
    void priorityLetters_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("letter");
        QTest::newRow("idle") << 64 << "i";
        QTest::newRow("high") << 128 << "h";
        QTest::newRow("real time") << 256 << "r";
        QTest::newRow("below normal") << 16384 << "b";
        // Only the negative, stored form gives "a"; the same bits read unsigned, 32768, are not
        // recognised and fall to "n".
        QTest::newRow("above normal, stored form") << -32768 << "a";
        QTest::newRow("above normal, unsigned form") << 32768 << "n";
        QTest::newRow("normal") << 32 << "n";
        QTest::newRow("unknown") << 0 << "n";
    }

    void priorityLetters()
    {
        QFETCH(int, priority);
        QFETCH(QString, letter);
        QCOMPARE(qeltThreading::LetterFromPriority(priority), letter);
    }

    // 0 and 16 both give the desktop; 37 has no folder here and gives an empty path, as an unknown
    // number does.
    void specialFolders_data()
    {
        QTest::addColumn<int>("folder");
        QTest::addColumn<QString>("path");
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QTest::newRow("desktop") << 0 << desktop;
        QTest::newRow("desktop directory") << 16 << desktop;
        QTest::newRow("documents") << 5
                                   << QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QTest::newRow("pictures") << 39 << QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QTest::newRow("profile") << 40 << QDir::homePath();
        QTest::newRow("drives") << 17 << "/";
        QTest::newRow("system, none here") << 37 << "";
        QTest::newRow("unknown") << 999 << "";
    }

    void specialFolders()
    {
        QFETCH(int, folder);
        QFETCH(QString, path);
        QCOMPARE(SpecialFolderPath(folder), path);
        // Paths of the test's own home, never the user's.
        if (!path.isEmpty() && path != u"/")
            QVERIFY(path.startsWith(QDir::homePath()));
    }

    void pickerCancelled()
    {
        m_dir.createDir(QStringLiteral("start"));
        // Cancelling returns an empty string, which also differs from pick()'s no-picker text.
        QCOMPARE(pick(m_dir.absolute(QStringLiteral("start")), SpecialFolderDrives, false,
                      [](QFileDialog *dialog) { dialog->reject(); }),
                 QString());
    }

    void pickerOpensOnTheStartFolder()
    {
        m_dir.createDir(QStringLiteral("start/inner"));
        const QString start = m_dir.absolute(QStringLiteral("start"));
        QString shown;
        // Accepting with nothing selected returns the folder the picker shows, here the start
        // folder.
        QCOMPARE(pick(start, SpecialFolderDrives, false,
                      [&](QFileDialog *dialog) {
                          shown = dialog->directory().absolutePath();
                          // The call through QDialog still dispatches virtually, so the file
                          // dialog's own accept() runs.
                          static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
                      }),
                 start);
        QCOMPARE(shown, start);
    }

    void pickerOpensOnTheRoot()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Makes sure the Documents folder is there, since the shown folder is compared with it.
        QVERIFY(QDir().mkpath(documents));
        QString shown;
        // With an empty start folder the picker opens on the root folder, here
        // SpecialFolderPersonal.
        pick(QString(), SpecialFolderPersonal, false, [&](QFileDialog *dialog) {
            shown = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(shown, documents);
    }

    void pickerChoosesAFolder()
    {
        m_dir.createDir(QStringLiteral("start/inner"));
        const QString inner = m_dir.absolute(QStringLiteral("start/inner"));
        QCOMPARE(pick(m_dir.absolute(QStringLiteral("start")), SpecialFolderDrives, false,
                      [&](QFileDialog *dialog) {
                          // Selecting inner, inside the shown start folder, and accepting returns
                          // inner rather than the shown folder.
                          dialog->selectFile(inner);
                          static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
                      }),
                 inner);
    }

    // The box to type the path in is there only when asked for; typed, it is what is chosen.
    void pickerEditBox_data()
    {
        QTest::addColumn<bool>("showEditBox");
        QTest::newRow("without") << false;
        QTest::newRow("with") << true;
    }
    void pickerEditBox()
    {
        QFETCH(bool, showEditBox);
        m_dir.createDir(QStringLiteral("start/typed"));
        const QString typed = m_dir.absolute(QStringLiteral("start/typed"));
        // Starts opposite to the expected value, so a picker that was never answered fails the
        // comparison.
        bool shown = !showEditBox;
        const QString chosen = pick(
            m_dir.absolute(QStringLiteral("start")), SpecialFolderDrives, false,
            [&](QFileDialog *dialog) {
                // fileNameEdit is the object name of the line edit in Qt's own non-native file
                // dialog; a box that is missing or hidden counts as not shown.
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                shown = edit && edit->isVisible();
                if (shown)
                    edit->setText(typed);
                static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
            },
            showEditBox);
        QCOMPARE(shown, showEditBox);
        // Without the box the accept returns the shown start folder.
        QCOMPARE(chosen, showEditBox ? typed : m_dir.absolute(QStringLiteral("start")));
    }

    // The callback opens the picker on the start folder when the picker is made, and ignores
    // every other message.
    void browseCallback()
    {
        m_dir.createDir(QStringLiteral("start"));
        m_dir.createDir(QStringLiteral("elsewhere"));
        const QString start = m_dir.absolute(QStringLiteral("start"));
        const QString elsewhere = m_dir.absolute(QStringLiteral("elsewhere"));
        QStringList shown;
        QList<qint32> results;
        pick(start, SpecialFolderDrives, false, [&](QFileDialog *dialog) {
            // Moves the picker away first, so the message that reopens the start folder shows its
            // effect.
            dialog->setDirectory(elsewhere);
            // 2 is a message other than BFFM_INITIALIZED.
            results << BrowseCallback(dialog, 2);
            shown << dialog->directory().absolutePath();
            results << BrowseCallback(dialog, BFFM_INITIALIZED);
            shown << dialog->directory().absolutePath();
            dialog->reject();
        });
        // The other message left the picker elsewhere, BFFM_INITIALIZED brought it back to start,
        // and both calls return 0.
        QCOMPARE(shown, QStringList({elsewhere, start}));
        QCOMPARE(results, QList<qint32>({0, 0}));
    }

    void pickerWithFiles()
    {
        m_dir.createFile(QStringLiteral("files/a.txt"), "a");
        const QString file = m_dir.absolute(QStringLiteral("files/a.txt"));
        QCOMPARE(pick(m_dir.absolute(QStringLiteral("files")), SpecialFolderDrives, true,
                      [&](QFileDialog *dialog) {
                          // With files included, the picker must not be limited to folders.
                          QVERIFY(!dialog->testOption(QFileDialog::ShowDirsOnly));
                          dialog->selectFile(file);
                          static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
                      }),
                 file);
    }
};

ZALTOR_TEST_MAIN(TestRoutines)
#include "tst_routines.moc"
