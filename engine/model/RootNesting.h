#pragma once

#include <QString>

namespace zaltor {

class cInterface;
class iPC;

// Whether a root's two locations are one or lie one inside the other. Such a root is no pair of
// two trees: a mirror deletes the inner side as orphans of the outer one, and a copy puts one more
// nested copy of the inner side into itself on every run. Local folders are compared as the file
// system resolves them (links and ".." in the paths, and where a folder exists its device and
// inode, so a folder mounted twice is still one); FTP locations by server and path.
class RootNesting
{
public:
    // Why source and target can't make a root ("The source ... and the target ... lie inside one
    // another ..."), empty when they lie apart or can't be told apart by these rules (locations of
    // different kinds, an empty location).
    static QString reason(cInterface &engine, iPC &source, iPC &target);
    // The connection's location in the one form that locations of its kind are compared in: a
    // local folder as the file system resolves it, an FTP folder as "ftp://", its server and its
    // path; empty where that can't be told (another kind, a relative path).
    static QString place(iPC &connection);

private:
    static bool localNesting(iPC &source, iPC &target);
    static bool ftpNesting(const QString &source, const QString &target);
    // Whether the existing folder that outer names lies on inner's chain of folders.
    static bool holds(iPC &outer, iPC &inner);
    // The local path with its links and ".." resolved as far as it exists, the rest as written.
    static QString resolved(const QString &path);
};

} // namespace zaltor
