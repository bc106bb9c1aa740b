#pragma once

#include <QString>
#include <QStringList>

namespace zaltor {

// Splits a command template into the program and its arguments, then fills the placeholders
// "%1" to "%9" from values (an absent value fills in empty text). Blanks separate arguments
// outside double quotes, and the quotes are dropped. The filling is one pass inside each
// argument: a value never spreads over several arguments and is never searched for placeholders
// itself, so a file name cannot change what is run. No shell sees the result.
QStringList splitCommandTemplate(const QString &commandLine, const QStringList &values);

} // namespace zaltor
