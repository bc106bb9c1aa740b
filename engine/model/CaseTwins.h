#pragma once

#include "engine/model/CaseIndex.h"

#include <memory>

namespace zaltor {

class cFile;
class cFolder;

// The case-twin rule for the children of one folder. Names compare exactly, so "Readme.txt" and
// "README.TXT" are two nodes. Where a side holds such a name alone, the other side may be a
// case-insensitive file system or server on which making it would replace its twin: the whole
// group gets no direction until the user gives one by hand, and an alert names it. A group whose
// every name is on both sides is left alone, as that side keeps them apart.
//
// The folder owns one. It indexes the folder's lists by folded name only where single merges need
// an index; a listing decides for all its names at its end without one.
class CaseTwins
{
public:
    // A listing of the folder's files (folders) ended: decides for every name of the list.
    void filesListed(cFolder &folder);
    void foldersListed(cFolder &folder);
    // A child joined its list.
    void fileAdded(cFile *file);
    void folderAdded(cFolder *child);
    // A child merged on its own joined its list: its group decides again.
    void fileMerged(cFolder &folder, cFile *file);
    void folderMerged(cFolder &folder, cFolder *child);
    // A child left its list.
    void fileRemoved(cFolder &folder, cFile *file);
    void folderRemoved(cFolder &folder, cFolder *child);
    // A child's presence changed.
    void fileChanged(cFolder &folder, cFile *file);
    void folderChanged(cFolder &folder, cFolder *child);
    // The list is gone or made anew.
    void forgetFiles() { m_files.reset(); }
    void forgetFolders() { m_folders.reset(); }

private:
    CaseIndex<cFile> &files(cFolder &folder);
    CaseIndex<cFolder> &folders(cFolder &folder);
    template <typename Node, typename List>
    void decideAll(cFolder &folder, const List &list, std::unique_ptr<CaseIndex<Node>> &index);
    template <typename Node> void decide(cFolder &folder, const QList<Node *> &group);
    static void changed(cFolder &folder, cFile *file);
    static void changed(cFolder &folder, cFolder *child);
    static void alert(cFolder &folder, const QStringList &paths);

    std::unique_ptr<CaseIndex<cFile>> m_files;
    std::unique_ptr<CaseIndex<cFolder>> m_folders;
    // A group is deciding; the changes it makes don't start another decision.
    bool m_deciding = false;
};

} // namespace zaltor
