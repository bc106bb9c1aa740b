#pragma once

#include <QtGlobal>

namespace zaltor {

class cFolder;

// A change of one loaded list of children, as iUIBase tells it before and after it happens, so
// that a view keeping rows can follow it. Rows are 0-based positions in the folder's files or
// folders (or the front object's roots); Insert and Remove name the rows that come or go, Reset
// the rows the list holds at that moment (before: the old ones, after: the new ones; first > last
// for none). Nothing runs the event loop between a before and its after.
struct ChildChange
{
    enum List { Files, Folders, Roots };
    enum Action { Insert, Remove, Reset };

    List list = Files;
    Action action = Insert;
    // The folder whose list changes; none for the roots.
    cFolder *folder = nullptr;
    qsizetype first = 0;
    qsizetype last = -1;
};

} // namespace zaltor
