#pragma once

#include <QString>

namespace zaltor {

// The rules of the add-to-ignore dialog, apart from its window.
class AddIgnoreRules
{
public:
    // The message that refuses the entry (untranslated), empty when it may be taken. The side
    // boxes count for absolute paths in every mode.
    static QString refusal(qint32 kind, const QString &text, bool fromSource, bool fromTarget);
    // A typed entry as the lists keep it: a relative path that begins with a root's key as it is,
    // any other one as a place below every root ("/a/b", "../a/b" and "a/b" are kept as "\a\b");
    // anything else as typed.
    static QString storedEntry(qint32 kind, const QString &text);
    // The sides absolute paths are taken from: 1 source, 2 target.
    static qint32 direction(bool fromSource, bool fromTarget)
    {
        return (fromSource ? 1 : 0) + (fromTarget ? 2 : 0);
    }
};

} // namespace zaltor
