/*
 * Builds the About box over the given picture and sizes it to the picture, with the version and
 * rights labels placed near its lower edge. The rights label gets an event filter. Entering the
 * label turns it the hover colour, and pressing it opens the project page and is swallowed. Any
 * mouse move that reaches the box itself turns the label back. Clicks elsewhere pass through the
 * picture and version labels to the box, whose mousePressEvent hides it.
 */
#include "app/settings/frmAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVersionNumber>

namespace zaltor {

namespace {

const QColor LinkColour(0, 0, 192);
const QColor LinkHoverColour(48, 96, 255);

} // namespace

const char *const frmAbout::ProjectPage = "https://zaltor.org/";

frmAbout::frmAbout(const QPixmap &background, QWidget *owner)
    : QDialog(owner)
    , m_background(new QLabel(this))
    , m_lblVersion(new QLabel(versionText(), this))
    , m_lblQelt(new QLabel(QStringLiteral("Copyright \u00A9 the Zaltor developers"), this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setMouseTracking(true);
    m_background->setObjectName(QStringLiteral("imgBackground"));
    m_background->setPixmap(background);
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A null picture gives 400 by 240. With that height the version label sits at y 174 and the
    // rights label at y 196.
    const QSize size = background.isNull() ? QSize(400, 240) : background.deviceIndependentSize().toSize();
    m_background->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);

    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->adjustSize();
    m_lblVersion->move(182, size.height() - 66);
    // Clicks on the version reach the box, which closes.
    m_lblVersion->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lblQelt->setObjectName(QStringLiteral("lblQelt"));
    m_lblQelt->setCursor(Qt::PointingHandCursor);
    m_lblQelt->setToolTip(QString::fromLatin1(ProjectPage));
    setLinkColour(false);
    m_lblQelt->adjustSize();
    m_lblQelt->move(182, size.height() - 44);
    m_lblQelt->installEventFilter(this);
}

QString frmAbout::versionText()
{
    // Missing parts read as 0, so a version of "2.5" shows as "version 2.5.0".
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(ZALTOR_VERSION));
    return QStringLiteral("version %1.%2.%3").arg(version.majorVersion()).arg(version.minorVersion()).arg(version.microVersion());
}

void frmAbout::setLinkColour(bool hover)
{
    QPalette palette = m_lblQelt->palette();
    palette.setColor(QPalette::WindowText, hover ? LinkHoverColour : LinkColour);
    m_lblQelt->setPalette(palette);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lblQelt) {
        if (event->type() == QEvent::Enter)
            setLinkColour(true);
        else if (event->type() == QEvent::MouseButtonPress) {
            // The desktop opens the page; the box stays.
            QDesktopServices::openUrl(QUrl(QString::fromLatin1(ProjectPage)));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmAbout::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    hide();
}

void frmAbout::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking on the box sends moves here once the pointer has left the rights label, so
    // the link returns to its resting colour.
    setLinkColour(false);
    QDialog::mouseMoveEvent(event);
}

} // namespace zaltor
