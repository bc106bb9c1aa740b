#pragma once

#include <QString>

// Process priorities: how a job's command line names them (the program adds setting its own).
namespace zaltor::qeltThreading {

// The letter a job's command line gives a process priority class (" -priority:" and the letter):
// 64 "i" idle, 128 "h" high, 256 "r" real time, 16384 "b" below normal, -32768 "a" above normal
// (its stored form), "n" normal for 32 and every other value.
QString LetterFromPriority(qint32 priority);

} // namespace zaltor::qeltThreading
