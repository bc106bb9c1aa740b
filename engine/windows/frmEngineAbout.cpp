/*
 * Builds a small About dialog of three centred labels (an icon, a bold title and a version line)
 * and closes it with an accepted result when the mouse is pressed anywhere in the window.
 */
#include "engine/windows/frmEngineAbout.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace zaltor {

frmEngineAbout::frmEngineAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgIcon"));
    // Falls back to the style's information icon when the dialog has no window icon of its own.
    const QIcon icon =
        windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation) : windowIcon();
    picture->setPixmap(icon.pixmap(32, 32));
    auto *title = new QLabel(QStringLiteral("Zaltor Plug-in Interface"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    // ZALTOR_VERSION must expand to a string literal, because QStringLiteral accepts only
    // literals.
    auto *version = new QLabel(QStringLiteral("Version ") + QStringLiteral(ZALTOR_VERSION), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    for (QLabel *label : {picture, title, version}) {
        label->setAlignment(Qt::AlignCenter);
        // Clicks on the labels reach the window, which closes.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
    }
}

void frmEngineAbout::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Any press ends the dialog with the Accepted result, so a caller's exec() returns
    // QDialog::Accepted.
    accept();
}

} // namespace zaltor
