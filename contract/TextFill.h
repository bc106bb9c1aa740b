#pragma once

#include <QString>
#include <QVariantList>

namespace zaltor {

// A text with "%1".."%n" filled from values, "%b" a line break (CR LF) and "%t" a TAB, in one pass,
// so nothing a value brings in is expanded again. A "%" followed by anything else stays. A null
// value fails with "Invalid use of Null", Booleans read "True" and "False".
QString fillText(const QString &text, const QVariantList &values);

// A text (a path, a line of a file) as a log line or a message can show it: control characters as
// "\xHH".
QString printable(const QString &text);

} // namespace zaltor
