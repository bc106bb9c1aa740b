#pragma once

#include <QObject>
#include <QString>

namespace zaltor {

class cInterface;

// The ignore list. Its switch is also kept in the project, which stores it.
class cIgnore : public QObject
{
    Q_OBJECT

public:
    void Initialize(cInterface *frontObject) { m_interface = frontObject; }

    bool Enabled() const { return m_enabled; }
    // Writes the switch into the current project as well.
    void setEnabled(bool enabled);

    // Whether an entry excludes the element of that name and relative path, or that location. The
    // project's lists are not matched yet, so nothing is excluded.
    bool IsIgnored(const QString &name, const QString &relativePath) const;
    bool IsIgnoredAbsolutePath(const QString &absolutePath) const;

private:
    cInterface *m_interface = nullptr;
    bool m_enabled = false;
};

} // namespace zaltor
