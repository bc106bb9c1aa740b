#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zaltor {

// The value a placeholder ("%SOURCE%", the whole token with its percent signs) stands for, or
// nothing when the token is not a placeholder and stays as written.
using ShellPlaceholderValue = std::function<std::optional<QString>(const QString &placeholder)>;

// A user's command for /bin/sh -c: CR LF becomes LF, and every placeholder (a "%" and letters and
// a "%") is replaced in one pass by its value, escaped for the quoting it stands in: single-quoted
// outside quotes; "\", "$", "`" and '"' backslash-escaped inside "..."; each "'" written '\''
// inside '...'. Command substitutions, case patterns and here-documents count as quoting too, a
// backquoted command is filled as a command of its own and escaped again for the backquotes, and
// comments are copied as they are, so a value can never change what the command does. A value
// holding a line break or NUL, or one that would end a here-document, can't be placed safely and
// fails with an error before anything runs.
QString fillShellPlaceholders(const QString &command, const ShellPlaceholderValue &valueOf);

} // namespace zaltor
