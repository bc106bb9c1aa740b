#include "engine/model/CaseIndex.h"

namespace zaltor {

size_t qHash(const FoldedName &key, size_t seed) noexcept
{
    // The same folding as the case-insensitive compare, code point by code point, so names that
    // compare equal always hash equal.
    const QString &name = key.name;
    size_t hash = seed ^ 0x9e3779b97f4a7c15ull;
    const qsizetype size = name.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t code = name[i].unicode();
        if (code < 0x80) {
            if (code >= u'A' && code <= u'Z')
                code += u'a' - u'A';
        } else {
            if (QChar::isHighSurrogate(code) && i + 1 < size && name[i + 1].isLowSurrogate()) {
                code = QChar::surrogateToUcs4(name[i], name[i + 1]);
                ++i;
            }
            code = QChar::toCaseFolded(code);
        }
        hash = (hash ^ code) * 0x100000001b3ull;
    }
    return hash;
}

} // namespace zaltor
