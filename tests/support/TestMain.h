#pragma once

#include "tests/support/HangReport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zaltor::test {

// Points HOME and the XDG folders into a fresh temporary folder, so a test never touches the
// user's files and every run starts clean.
class IsolatedHome
{
public:
    IsolatedHome()
    {
        const QByteArray home = m_dir.path().toLocal8Bit();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("XDG_DOCUMENTS_DIR", home + "/Documents");
        QDir().mkpath(m_dir.path() + QStringLiteral("/run"));
        QFile::setPermissions(m_dir.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", home + "/run");
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// What a test mounts (tests run as root) is seen by the test alone and goes with it, also where the
// test runner kills it on the way: the test gets a mount namespace of its own, from which no mount
// reaches the machine's. Called first, while the process has its one thread, from which every
// later thread and program takes the namespace. Where the system refuses a namespace, the test
// runs in the machine's as before and takes its mounts away as it ends.
inline void ownMountNamespace()
{
    const int machine = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (machine < 0)
        return;
    // Mounts made in a copy of a shared mount would still reach the machine's: without private
    // propagation the test goes back to the machine's namespace.
    if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::setns(machine, CLONE_NEWNS);
    ::close(machine);
}

} // namespace zaltor::test

// QTEST_MAIN with an isolated home folder and mounts of its own, which prints every thread's stack
// before it times out.
#define ZALTOR_TEST_MAIN(TestObject)                                                                         \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        zaltor::test::ownMountNamespace();                                                                   \
        zaltor::test::HangReport hangReport;                                                                 \
        zaltor::test::IsolatedHome home;                                                                     \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
