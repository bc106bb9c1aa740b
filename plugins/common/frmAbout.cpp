#include "plugins/common/frmAbout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zaltor::plugins {

namespace {

// The picture is drawn at 48 by 48 pixels.
constexpr int ImageSize = 48;

QLabel *addLabel(QWidget *parent, QVBoxLayout *layout, const char *name, const QString &text,
                 const QString &family)
{
    // The layout is set on the dialog, which owns every label.
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (!family.isEmpty()) {
        QFont font = label->font();
        font.setFamily(family);
        label->setFont(font);
    }
    label->setAlignment(Qt::AlignCenter);
    // Clicks on a label reach the window, which closes.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label);
    return label;
}

} // namespace

frmAbout::frmAbout(const QString &title, const QIcon &image, const QString &version, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    auto *layout = new QVBoxLayout(this);
    // Room around the texts, in the font's measure.
    const int room = 2 * fontMetrics().height();
    layout->setContentsMargins(room, room, room, room);
    layout->setSpacing(fontMetrics().height() / 2);
    // The dialog takes the layout's size hint and can't be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // m_image must be set before setImage, which draws into it.
    m_image = addLabel(this, layout, "Image1", QString(), QString());
    setImage(image);
    QLabel *heading = addLabel(this, layout, "Label1", title, QStringLiteral("Verdana"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    addLabel(this, layout, "lblVersion", QStringLiteral("Version ") + version, QStringLiteral("Tahoma"));
    addLabel(this, layout, "lblQelt", QStringLiteral("Copyright \u00A9 the Zaltor developers"),
             QStringLiteral("Tahoma"));
}

void frmAbout::setImage(const QIcon &image)
{
    m_image->setPixmap(image.pixmap(ImageSize, ImageSize));
}

void frmAbout::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button closes the box with an Accepted result.
    event->accept();
    accept();
}

} // namespace zaltor::plugins
