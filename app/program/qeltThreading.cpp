/*
 * Turns command-line priority letters into Linux nice values. PriorityFromLetter maps a letter to
 * a class, and NiceOf maps the class to a nice value. SetWindowProcessPriority checks the calling
 * thread's current value, then sets the value on each thread listed under /proc/self/task through
 * setNice.
 */
#include "app/program/qeltThreading.h"

#include "app/program/modMain.h"

#include <QDir>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace zaltor::qeltThreading {

qint32 PriorityFromLetter(const QString &letter)
{
    const QString key = letter.toLower();
    // Compared after lowercasing, so "H" is high; "n" and anything unlisted fall to normal.
    if (key == u"i")
        return PriorityIdle;
    if (key == u"b")
        return PriorityBelowNormal;
    if (key == u"a")
        return PriorityAboveNormal;
    if (key == u"h")
        return PriorityHigh;
    if (key == u"r")
        return PriorityRealTime;
    return PriorityNormal;
}

int NiceOf(qint32 priorityClass)
{
    switch (priorityClass) {
    case PriorityIdle:
        return 19;
    case PriorityBelowNormal:
        return 10;
    case PriorityAboveNormal:
        return -5;
    case PriorityHigh:
        return -10;
    case PriorityRealTime:
        return -20;
    default:
        // Normal and every unlisted class give nice 0.
        return 0;
    }
}

bool setThreadNice(pid_t thread, int nice)
{
    return ::setpriority(PRIO_PROCESS, id_t(thread), nice) == 0;
}

void SetWindowProcessPriority(qint32 priorityClass, QWidget *window, const NiceSetter &setNice)
{
    Q_UNUSED(window) // one process owns all of the program's windows: this one
    if (priorityClass == 0)
        return;
    const int nice = NiceOf(priorityClass);
    // errno is cleared because getpriority can return -1 as a real value; only errno tells a
    // failed read apart.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, 0);
    // Compares only the calling thread's value; if the read failed, the threads are set anyway.
    if (errno == 0 && current == nice)
        return;
    const QStringList threads =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Without a /proc task list, the process id alone is set.
    for (const QString &thread : threads.isEmpty() ? QStringList{QString::number(::getpid())} : threads) {
        if (setNice(pid_t(thread.toInt()), nice))
            continue;
        // errno is saved at once, before the logging calls can change it; the loop stops at the
        // first refused thread and later threads are not tried.
        const int error = errno;
        modMain::DebugLog(QStringLiteral("SetWindowProcessPriority"), priorityClass,
                          QString::fromLocal8Bit(std::strerror(error)));
        return;
    }
}

} // namespace zaltor::qeltThreading
