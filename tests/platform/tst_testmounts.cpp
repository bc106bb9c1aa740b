#include "tests/support/Mounts.h"
#include "tests/support/TestMain.h"
#include "tests/support/TreeFixture.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace zaltor::test;

namespace {

// The folder the test run below mounts a disk at, named to it in this variable.
constexpr char MountAt[] = "ZALTOR_TEST_MOUNT_AT";

bool mountedAt(const QString &folder)
{
    struct stat at;
    struct stat above;
    return ::stat(QFile::encodeName(folder).constData(), &at) == 0 &&
           ::stat(QFile::encodeName(folder + QStringLiteral("/..")).constData(), &above) == 0 &&
           at.st_dev != above.st_dev;
}

} // namespace

class TestTestMounts : public QObject
{
    Q_OBJECT

private slots:
    void killedTestLeavesNoMount();
    void mountAndWait();
};

// A test that mounts and is killed before it takes the mount away (its time ran out) leaves
// nothing mounted behind: the disk went with the test's own mount namespace.
void TestTestMounts::killedTestLeavesNoMount()
{
    if (::geteuid() != 0)
        QSKIP("only root mounts");
    TreeFixture tree;
    const QString folder = tree.absolute(QStringLiteral("disk"));
    QProcess test;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(MountAt), folder);
    test.setProcessEnvironment(environment);
    test.start(QCoreApplication::applicationFilePath(), {QStringLiteral("mountAndWait")});
    QVERIFY(test.waitForStarted());
    QByteArray told;
    const QDeadlineTimer deadline(60000);
    while (!told.contains("mounted\n") && test.state() == QProcess::Running &&
           test.waitForReadyRead(int(deadline.remainingTime())))
        told += test.readAllStandardOutput();
    if (!told.contains("mounted\n"))
        QSKIP(qPrintable(QStringLiteral("the system refused the mount: ") + QString::fromLocal8Bit(told)));
    test.kill();
    QVERIFY(test.waitForFinished());
    const bool left = mountedAt(folder);
    if (left)
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    QVERIFY(!left);
}

// Run by the test above: mounts a disk and waits to be killed.
void TestTestMounts::mountAndWait()
{
    const QString folder = qEnvironmentVariable(MountAt);
    if (folder.isEmpty())
        QSKIP("run by killedTestLeavesNoMount");
    Mounts mounts;
    QVERIFY(mounts.disk(folder) && mountedAt(folder));
    std::fputs("mounted\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

ZALTOR_TEST_MAIN(TestTestMounts)
#include "tst_testmounts.moc"
