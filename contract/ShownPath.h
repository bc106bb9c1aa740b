#pragma once

#include <QString>

namespace zaltor {

// Paths as a person sees and types them. The engine joins its levels with "\" and stored files
// keep that form; everything shown (windows, tooltips, log lines, messages) separates every level
// with "/", and what a person types that way is read back to the engine's form. Names never hold
// "\" (they are refused when listed or typed), so the turn is exact both ways.
class ShownPath
{
public:
    // An engine path, or a location's own form, as shown: every "\" becomes "/".
    static QString of(const QString &enginePath);
    // A path below the top of a tree as the folder views show it: ".." for the top (whose name is
    // the first topLength characters), then "/" and the names.
    static QString below(const QString &enginePath, qsizetype topLength);
    // A path inside the project ("r1000\a\b": the root key, then the names) as the folder views
    // show a path below its root: "../a/b"; the root alone is "..".
    static QString inRoot(const QString &projectPath);
    // A path typed below a location or a root ("a/b", "/Recycled") in the engine's form.
    static QString toEngine(const QString &typed);
    // Whether the path begins with a root key: "r" and four digits, alone or before "\".
    static bool startsWithRootKey(const QString &path);
};

} // namespace zaltor
