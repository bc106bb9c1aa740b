#pragma once

#include <QObject>

namespace zaltor {

// Opens the debug window when D goes down on a control while Ctrl and the down-arrow key are held.
// It watches the control it is made for and lives as its child.
class DebugChord : public QObject
{
    Q_OBJECT

public:
    explicit DebugChord(QObject *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_downHeld = false;
};

} // namespace zaltor
