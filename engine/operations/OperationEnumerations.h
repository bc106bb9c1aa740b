#pragma once

#include <QtGlobal>

// The engine's own enumerations. Their values are stored in project files: never renumber them.
namespace zaltor {

enum QCompareOptions : qint32 {
    CompareRecursive = 1,
    // Drop the listings and read them again from scratch.
    CompareRecompare = 2,
    // Read the listings again into the existing nodes.
    CompareUpdate = 4,
    CompareTagFiles = 8,
    CompareBinary = 16,
    CompareBinaryIgnoreDate = 32,
};

} // namespace zaltor
