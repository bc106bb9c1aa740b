#pragma once

#include <QtGlobal>

#include <functional>

#include <sys/types.h>

class QWidget;

namespace zaltor::qeltThreading {

// The priority classes the command line's letters name.
enum PriorityClass : qint32 {
    PriorityNormal = 32,
    PriorityIdle = 64,
    PriorityHigh = 128,
    PriorityRealTime = 256,
    PriorityBelowNormal = 16384,
    PriorityAboveNormal = 32768,
};

// The class of a letter ("i", "b", "n", "a", "h", "r", in any case); normal for anything else.
qint32 PriorityFromLetter(const QString &letter);
// The nice value that stands for a class; 0 for a class not listed.
int NiceOf(qint32 priorityClass);

// Sets one thread's nice value; false with errno set when the system refuses.
using NiceSetter = std::function<bool(pid_t thread, int nice)>;
bool setThreadNice(pid_t thread, int nice);

// Gives the program the class, on every thread of the process, as Linux keeps the value per
// thread; nothing for class 0 or when the main thread has it already. A refusal leaves the
// priority as it was, with a line at LogDebug. The window stands for the process that owns it.
void SetWindowProcessPriority(qint32 priorityClass, QWidget *window,
                              const NiceSetter &setNice = setThreadNice);

} // namespace zaltor::qeltThreading
