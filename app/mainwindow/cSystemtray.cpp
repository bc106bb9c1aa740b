/*
 * Wraps a QSystemTrayIcon that exists only between AddToTray and RemoveFromTray, remembers its tip
 * and picture, and reports the tray's activations as numbered clicks through OnClick. It also
 * takes the window given to Initialize in and out of the taskbar by toggling its tool-window flag.
 */
#include "app/mainwindow/cSystemtray.h"

#include <QWidget>

namespace zaltor {

cSystemtray::cSystemtray(QObject *parent)
    : QObject(parent)
{}

cSystemtray::~cSystemtray()
{
    RemoveFromTray();
}

void cSystemtray::Initialize(QWidget *form)
{
    m_form = form;
}

void cSystemtray::AddToTray(const QIcon &icon, const QString &toolTip)
{
    // The tip and picture are stored first, so ToolTip and hIcon report them even without a tray;
    // a second call while the icon shows changes only these stored values.
    m_toolTip = toolTip;
    m_picture = icon;
    if (m_icon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(toolTip);
    connect(m_icon, &QSystemTrayIcon::activated, this, &cSystemtray::activate);
    m_icon->show();
}

void cSystemtray::RemoveFromTray()
{
    // Deleting a null pointer does nothing, so a second removal, or the destructor's after an
    // explicit one, has no effect.
    delete m_icon;
    m_icon = nullptr;
}

void cSystemtray::setToolTip(const QString &text)
{
    if (!m_icon)
        return;
    m_toolTip = text;
    m_icon->setToolTip(text);
}

void cSystemtray::sethIcon(const QIcon &icon)
{
    if (!m_icon)
        return;
    m_picture = icon;
    m_icon->setIcon(icon);
}

bool cSystemtray::ShowInTaskBar() const
{
    // With no form, or once it is destroyed, the answer is false.
    return m_form && !m_form->windowFlags().testFlag(Qt::Tool);
}

void cSystemtray::setShowInTaskBar(bool show)
{
    if (!m_form)
        return;
    const bool visible = m_form->isVisible();
    if (visible)
        m_form->hide();
    m_form->setWindowFlag(Qt::Tool, !show);
    if (visible)
        m_form->show();
}

void cSystemtray::activate(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        emit OnClick(1);
        break;
    case QSystemTrayIcon::Context:
        emit OnClick(2);
        break;
    case QSystemTrayIcon::MiddleClick:
        emit OnClick(4);
        break;
    default:
        break;
    }
}

} // namespace zaltor
