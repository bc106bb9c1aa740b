#pragma once

#include "app/controls/ImageButton.h"
#include "contract/Collection.h"

#include <QList>
#include <QWidget>

namespace zaltor {

class ImageList;

// The program's toolbar: a row (or column) of picture buttons added by code under keys, with
// spacers, exclusive groups, pictures by key from an image list and a gradient background.
//
// Slots count buttons and spacers together; slot 0 is a hidden template button whose size,
// position and looks every new button copies.
class SmartBar : public QWidget
{
    Q_OBJECT

public:
    enum Orientations : qint32 { OrientationHorizontal = 0, OrientationVertical = 1 };

    explicit SmartBar(QWidget *parent = nullptr);

    // The added buttons in the order of adding, by key (without regard to case).
    const Collection<ImageButton *> &Buttons() const { return m_buttons; }

    // Where pictures are looked up; may be nothing.
    ImageList *Images() const { return m_images; }
    void setImages(ImageList *images) { m_images = images; }

    qint32 Orientation() const { return m_orientation; }
    // Throws Error once a button or spacer was added.
    void setOrientation(qint32 value);

    // Adds a button after the last slot. An empty image key means the key; an empty disabled image
    // key means the image key followed by "_d"; a missing picture is left out. Group above 0: a
    // latch, one of an exclusive set; 0: a toggle; below 0: a push button. An empty or used key
    // throws Error and adds nothing.
    ImageButton *AddButton(const QString &key, const QString &toolTipText = QString(),
                           const QString &imageKey = QString(), const QString &disabledImageKey = QString(),
                           qint32 group = -1);
    // A gap of ten pixels; it takes a slot of its own.
    void AddSpacer();
    // The button under key, nullptr when there is none.
    ImageButton *Button(const QString &key) const { return m_buttons.value(key); }
    // Gives every button, and the template, the three looks and a square size; nothing moves.
    void UpdateButtonStyle(const cButtonStylePtr &styleDefault, const cButtonStylePtr &styleHover,
                           const cButtonStylePtr &stylePressed, int pixelSize);
    void SetButtonEnabledState(bool enabled);

    // The slot of a button (its index in the bar), -1 for none.
    int slotOf(const ImageButton *button) const;

    QSize sizeHint() const override;

signals:
    // A button was clicked; the others of its group are released already.
    void ButtonClick(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Slot
    {
        ImageButton *button; // nullptr for a spacer
        QString key;
        qint32 group;
    };
    void buttonClicked(int slot);

    Collection<ImageButton *> m_buttons{KeyCompare::Text};
    QList<Slot> m_slots;
    ImageButton *m_template;
    ImageList *m_images = nullptr;
    qint32 m_orientation = OrientationHorizontal;
    int m_nextPosition = 2;
};

} // namespace zaltor
