#pragma once

#include <QObject>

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

private:
    cInterface *m_interface = nullptr;
    bool m_enabled = false;
};

} // namespace zaltor
