#include "engine/storage/qeltThreading.h"
#include "engine/windows/qeltBrowseForFolder.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QFileDialog>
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
                 const std::function<void(QFileDialog *)> &answer)
    {
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            answered = true;
            answer(dialog);
            // A picker that refused the answer would wait for ever: close it, and the test fails.
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        });
        const QString chosen =
            BrowseForFolder(QStringLiteral("Pick"), startFolder, rootFolder, false, includeFiles);
        if (!answered)
            return QStringLiteral("(no picker shown)");
        return chosen;
    }

private slots:
    void priorityLetters_data()
    {
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("letter");
        QTest::newRow("idle") << 64 << "i";
        QTest::newRow("high") << 128 << "h";
        QTest::newRow("real time") << 256 << "r";
        QTest::newRow("below normal") << 16384 << "b";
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
        QCOMPARE(pick(m_dir.absolute(QStringLiteral("start")), SpecialFolderDrives, false,
                      [](QFileDialog *dialog) { dialog->reject(); }),
                 QString());
    }

    void pickerOpensOnTheStartFolder()
    {
        m_dir.createDir(QStringLiteral("start/inner"));
        const QString start = m_dir.absolute(QStringLiteral("start"));
        QString shown;
        QCOMPARE(pick(start, SpecialFolderDrives, false,
                      [&](QFileDialog *dialog) {
                          shown = dialog->directory().absolutePath();
                          static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
                      }),
                 start);
        QCOMPARE(shown, start);
    }

    void pickerOpensOnTheRoot()
    {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(QDir().mkpath(documents));
        QString shown;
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
                          dialog->selectFile(inner);
                          static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
                      }),
                 inner);
    }

    void pickerWithFiles()
    {
        m_dir.createFile(QStringLiteral("files/a.txt"), "a");
        const QString file = m_dir.absolute(QStringLiteral("files/a.txt"));
        QCOMPARE(pick(m_dir.absolute(QStringLiteral("files")), SpecialFolderDrives, true,
                      [&](QFileDialog *dialog) {
                          QVERIFY(!dialog->testOption(QFileDialog::ShowDirsOnly));
                          dialog->selectFile(file);
                          static_cast<QDialog *>(dialog)->accept(); // as the Choose button does
                      }),
                 file);
    }
};

ZALTOR_TEST_MAIN(TestRoutines)
#include "tst_routines.moc"
