/*
 * Lays out picture buttons one after another along the bar, each copying the hidden template in
 * slot 0. Clicks are routed through buttonClicked, which releases the other latches of a group
 * before emitting ButtonClick with the button's key. m_nextPosition is the running offset along
 * the bar: each button moves it on by its width or height, and each spacer by ten. sizeHint
 * derives the bar's size from that offset.
 */
#include "app/controls/SmartBar.h"

#include "app/controls/ImageList.h"
#include "contract/Error.h"

#include <QPainter>

namespace zaltor {

SmartBar::SmartBar(QWidget *parent)
    : QWidget(parent)
    , m_template(new ImageButton(this))
{
    m_template->SetPixelSize(22, 23);
    m_template->move(2, 1);
    m_template->hide();
    m_slots.append(Slot{m_template, QString(), -1});
}

void SmartBar::setOrientation(qint32 value)
{
    // Only the template slot may exist, since buttons already placed are not moved again.
    if (m_slots.size() > 1)
        throw Error(Error::EngineError,
                    QStringLiteral("The orientation can not be changed when buttons are already added"));
    m_orientation = value;
}

ImageButton *SmartBar::AddButton(const QString &key, const QString &toolTipText, const QString &imageKey,
                                 const QString &disabledImageKey, qint32 group)
{
    // The check comes before any widget is made, so a rejected key leaves the bar unchanged.
    if (key.isEmpty() || m_buttons.contains(key))
        throw Error(Error::EngineError, QStringLiteral("Index invalid or already existing: ") + key);

    auto *button = new ImageButton(this);
    button->setFixedSize(m_template->size());
    button->move(m_template->pos());
    button->setStyleDefault(m_template->StyleDefault());
    button->setStyleHover(m_template->StyleHover());
    button->setStylePressed(m_template->StylePressed());
    button->setButtonType(m_template->ButtonType());
    button->setToolTip(toolTipText);
    // The button is placed at the running offset along the bar, and the offset moves past it.
    if (m_orientation == OrientationHorizontal) {
        button->setFillStyle(ImageButton::FillVertical);
        button->move(m_nextPosition, button->y());
        m_nextPosition += button->width();
    } else {
        button->setFillStyle(1);
        button->move(button->x(), m_nextPosition);
        m_nextPosition += button->height();
    }
    if (m_images) {
        const QString pictureKey = imageKey.isEmpty() ? key : imageKey;
        button->setPicturesFrom(*m_images, pictureKey,
                                disabledImageKey.isEmpty() ? pictureKey + QStringLiteral("_d")
                                                           : disabledImageKey);
    }
    button->show();
    // The type is set after the template's type is copied; a group below 0 keeps the template's
    // type.
    if (group > 0)
        button->setButtonType(ImageButton::ButtonLatch);
    else if (group == 0)
        button->setButtonType(ImageButton::ButtonToggle);

    // The index is captured before the append. It stays valid because slots are only ever
    // appended.
    const int slot = int(m_slots.size());
    m_slots.append(Slot{button, key, group});
    m_buttons.add(key, button);
    connect(button, &ImageButton::Click, this, [this, slot] { buttonClicked(slot); });
    updateGeometry();
    return button;
}

void SmartBar::AddSpacer()
{
    m_slots.append(Slot{nullptr, QString(), -1});
    m_nextPosition += 10;
    updateGeometry();
}

int SmartBar::slotOf(const ImageButton *button) const
{
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].button == button)
            return i;
    return -1;
}

void SmartBar::buttonClicked(int slot)
{
    const Slot clicked = m_slots[slot];
    if (clicked.group > 0) {
        // Spacers and the template have group -1, so only real buttons of a positive group match
        // here.
        for (int j = 0; j < m_slots.size(); ++j)
            if (j != slot && m_slots[j].group == clicked.group)
                m_slots[j].button->setPressed(false);
    }
    emit ButtonClick(clicked.key);
}

void SmartBar::UpdateButtonStyle(const cButtonStylePtr &styleDefault, const cButtonStylePtr &styleHover,
                                 const cButtonStylePtr &stylePressed, int pixelSize)
{
    QList<ImageButton *> buttons;
    for (ImageButton *button : m_buttons)
        buttons.append(button);
    // The template takes the new looks too, so buttons added later copy them.
    buttons.append(m_template);
    for (ImageButton *button : buttons) {
        button->setStyleDefault(styleDefault);
        button->setStyleHover(styleHover);
        button->setStylePressed(stylePressed);
        button->SetPixelSize(pixelSize);
    }
    updateGeometry();
}

void SmartBar::SetButtonEnabledState(bool enabled)
{
    // The hidden template is not among m_buttons and keeps its state.
    for (ImageButton *button : m_buttons)
        button->setEnabled(enabled);
}

QSize SmartBar::sizeHint() const
{
    const QSize button = m_template->size();
    if (m_orientation == OrientationHorizontal)
        return QSize(m_nextPosition + 2, button.height() + 2);
    return QSize(button.width() + 4, m_nextPosition + 2);
}

void SmartBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Button face and shadow are mixed at weight 128, and the gradient runs from the window
    // background to this mix.
    const qint32 merged =
        Graphics::MergeColors(Graphics::ColorFromSystemColor(Graphics::SysButtonFace),
                              Graphics::ColorFromSystemColor(Graphics::SysButtonShadow), 128);
    Graphics::paintVerticalGradient(painter, width(), height(), Graphics::SysWindowBackground, merged, true);
}

} // namespace zaltor
