#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class QWidget;

namespace zaltor {

// The main window's icon in the desktop's notification area, the only visible sign of a hidden
// start. Where the desktop has no tray there is no icon and the run goes on without one.
class cSystemtray : public QObject
{
    Q_OBJECT

public:
    explicit cSystemtray(QObject *parent = nullptr);
    ~cSystemtray() override;

    void Initialize(QWidget *form);

    void AddToTray(const QIcon &icon, const QString &toolTip);
    void RemoveFromTray();
    bool Shown() const { return m_icon != nullptr; }

    // Changing the tip or the picture of an icon that isn't shown does nothing.
    QString ToolTip() const { return m_toolTip; }
    void setToolTip(const QString &text);
    QIcon hIcon() const { return m_picture; }
    void sethIcon(const QIcon &icon);

    // A window without a taskbar entry is a tool window; the change is made hidden and the window
    // shown again, so that the taskbar takes it.
    bool ShowInTaskBar() const;
    void setShowInTaskBar(bool show);

    // The tray's activation as a click: the left button 1, the right 2, the middle 4.
    void activate(QSystemTrayIcon::ActivationReason reason);

signals:
    void OnClick(qint32 button);

private:
    QPointer<QWidget> m_form;
    QSystemTrayIcon *m_icon = nullptr;
    QString m_toolTip;
    QIcon m_picture;
};

} // namespace zaltor
