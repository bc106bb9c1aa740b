#pragma once

#include "contract/Collection.h"
#include "contract/Dictionary.h"
#include "engine/model/CaseIndex.h"
#include "engine/model/PatternSet.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace zaltor {

class cFile;
class cFolder;
class cInterface;
class cRoot;
class ProjectBase;

// The kinds of ignore entry; stored in projects.
enum QIgnoreType : qint32 {
    IgnoreRelativePath = 1,
    IgnoreName = 2,
    IgnorePattern = 4,
    IgnoreAbsolutePath = 8,
};

// The ignore list: matches tree nodes against the current project's four lists and marks the loaded
// nodes. Its switch is also kept in the project, which stores it.
//
// A relative path that begins with a root's key ("r1000\docs") names that place of that root; one
// that begins with "\" ("\docs", as a person types it) names that place below every root, and "\"
// alone the root folders themselves. Relative and absolute paths compare exactly (only an FTP
// location's scheme and host ignore case, and "\" and "/" separate alike in an absolute path);
// names and patterns ignore case. The lists are
// compiled into hash sets and one pattern automaton, so testing a node costs the same however many
// entries they hold. They are compiled again after UpdateIgnored, AddElements, a change of the
// switch or of the project, and whenever an entry count changes: whoever replaces a list's entries
// without changing its count calls UpdateIgnored, as the ignore dialogs do after an edit.
class cIgnore : public QObject
{
    Q_OBJECT

public:
    cInterface *Interface = nullptr;

    void Init(cInterface *frontObject) { Interface = frontObject; }

    bool Enabled() const { return m_enabled; }
    // Writes the switch into the current project as well; a change re-marks the loaded trees when
    // the lists hold entries.
    void setEnabled(bool enabled);

    // False while the list is switched off.
    bool IsIgnored(const QString &name, const QString &relativePath) const;
    // Whether the location is an absolute-path entry, whatever the switch.
    bool IsIgnoredAbsolutePath(const QString &absolutePath) const;
    // Whether no listing of the root reaches the folder at relativePath (the root's key, then
    // names), listed or not: it or a folder on its way down from the root folder is ignored, by
    // its name, a pattern, its relative path or its absolute path on either side. False while
    // the list is switched off.
    bool KeepsOut(const cRoot &root, const QString &relativePath) const;
    // Whether the stored pattern occurs in ">", the name and ">", ignoring case.
    static bool PatternApplies(const QString &elementName, const QString &pattern);
    // Display form ("*.tmp") to stored form (".tmp>") and back; both also rewrite their argument.
    static QString GetPattern(QString &displayPattern);
    static QString GetDisplayPattern(QString &pattern);

    // Stores the entries in the project's list of that kind and, while the list is switched on,
    // marks the loaded nodes they match. With askForEnable a list that is off asks to be switched on.
    void AddElements(const Dictionary<QString> &elements, qint32 elementType, bool askForEnable);
    // Gives every loaded node of the displayed roots, their root folders too, its verdict again.
    void UpdateIgnored();
    // Entries of a kind that would exclude the given nodes (Direction: the sides of absolute paths).
    Dictionary<QString> GetElementsFromSelection(const Collection<std::shared_ptr<cFolder>> *folders,
                                                 const Collection<std::shared_ptr<cFile>> *files,
                                                 qint32 elementType, qint32 direction) const;
    // The entries that exclude the ignored ones among the given nodes (either may be none).
    Dictionary<QString>
    GetIgnoredElementsFromSelection(const Collection<std::shared_ptr<cFolder>> *folders,
                                    const Collection<std::shared_ptr<cFile>> *files) const;
    void GetIgnoredElementsFromItem(const QString &name, const QString &relativePath,
                                    const QString &sourceAbsolutePath, const QString &targetAbsolutePath,
                                    Dictionary<QString> &items) const;

private:
    // The project's lists as they are matched.
    struct Compiled
    {
        const ProjectBase *project = nullptr;
        qsizetype counts[4] = {-1, -1, -1, -1};
        QSet<QString> relativePaths;
        // Entries below every root.
        QSet<QString> belowRoots;
        QSet<QString> absolutePaths; // in comparison form
        QSet<FoldedName> names;
        PatternSet patterns;
    };

    const Compiled &compiled() const;
    bool compiledIsCurrent() const;
    bool isAbsolutePathEntry(const Compiled &lists, const QString &absolutePath) const;
    // The entry below every root that the path in the project names; empty when there is none.
    static QString belowRootEntry(const Compiled &lists, const QString &relativePath);
    // The verdict of UpdateIgnored for one node.
    template <typename Node> bool verdict(const Node &node, const QString &relativePath) const;
    void UpdateIgnoredFolder(cFolder &folder, const QString &relativePath);
    void MarkElementsInFolder(const QSet<FoldedName> &names, const PatternSet &patterns, cFolder &folder);

    bool m_enabled = false;
    mutable Compiled m_compiled;
    mutable bool m_stale = true;
};

} // namespace zaltor
