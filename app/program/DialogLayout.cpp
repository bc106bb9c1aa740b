/*
 * Builds the shared frame of the operation dialogs and a few small controls and measures they use.
 * build nests a side column (picture, optional help button) beside the content in a top row, puts
 * a right-aligned button row below, and wraps both in a margin-less layout on the form with the
 * status bar beneath. The other helpers each make or adjust one control, or measure a width, and
 * share no state with build or with one another.
 */
#include "app/program/DialogLayout.h"

#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/controls/SmartFrame.h"
#include "app/program/modMain.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zaltor {

// The form takes ownership of every layout made here through the frame layout set on it.
void DialogLayout::build(QDialog *form, QLabel *picture, QWidget *content,
                         const QList<QPushButton *> &buttons, QStatusBar *status, QWidget *help)
{
    picture->setObjectName(QStringLiteral("imgMain"));
    picture->setFixedSize(32, 32);
    auto *side = new QVBoxLayout;
    side->addWidget(picture, 0, Qt::AlignHCenter);
    if (help)
        side->addWidget(help, 0, Qt::AlignHCenter);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(side);
    top->addWidget(content, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons) {
        // With auto-default off, a focused button does not take over Enter, so Enter keeps
        // pressing the first button set as default below.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    auto *body = new QVBoxLayout;
    // The small bottom margin brings the buttons close to the status bar; without a status bar it
    // is set back to 11 further down.
    body->setContentsMargins(11, 11, 11, 4);
    body->addLayout(top);
    body->addStretch();
    body->addLayout(row);
    // Zero margins let the status bar run to the form's edges, while body keeps its own margins.
    auto *frame = new QVBoxLayout(form);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(body);
    if (status) {
        status->setObjectName(QStringLiteral("staMain"));
        frame->addWidget(status);
    } else {
        body->setContentsMargins(11, 11, 11, 11);
    }
    // An empty list leaves the dialog with no default button.
    if (!buttons.isEmpty())
        buttons.constFirst()->setDefault(true);
    // Tab order is chained pairwise: with three buttons, 0 goes to 1 and 1 goes to 2.
    for (qsizetype i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons[i - 1], buttons[i]);
}

void DialogLayout::fitTooltip(QLineEdit *box)
{
    // Usable width is the contents width less the text margins and 4 pixels of slack: a contents
    // width of 200 with margins 2 and 2 gives 192, so text 193 pixels wide gets the tooltip. The
    // result reflects the text and width at the time of the call only.
    const int room = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 4;
    box->setToolTip(box->fontMetrics().horizontalAdvance(box->text()) > room ? box->text() : QString());
}

ImageButton *DialogLayout::helpButton(QWidget *form)
{
    auto *help = new ImageButton(form);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->SetPixelSize(22);
    // The form is the connection's context, so the connection ends with the form. Posting a key
    // press and release lets the form's own F1 handling open the help after the click has
    // returned.
    QObject::connect(help, &ImageButton::Click, form, [form] {
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier));
    });
    return help;
}

QGridLayout *DialogLayout::frameGrid(SmartFrame *frame)
{
    auto *grid = new QGridLayout(frame);
    // The top margin clears the frame's caption: with a 13-pixel font it is 8 + 13 + 8 = 29.
    grid->setContentsMargins(10, 8 + frame->fontMetrics().height() + 8, 10, 10);
    return grid;
}

QLabel *DialogLayout::smallPicture(const char *name, const QString &key)
{
    auto *picture = named(new QLabel, name);
    picture->setFixedSize(16, 16);
    // The picture keeps its 16 by 16 size but stays empty for an empty key, a missing list or a
    // key the list lacks.
    if (!key.isEmpty() && modMain::Images16 && modMain::Images16->Exists(key))
        picture->setPixmap(modMain::Images16->Picture(key));
    return picture;
}

QLabel *DialogLayout::bold(QLabel *label)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

int DialogLayout::room(const QWidget &window)
{
    const QScreen *shown = window.screen();
    if (!shown)
        return 0;
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    // Border width is the owner's frame width less its client width while it is visible: 1040 less
    // 1024 gives 16, so a screen 1920 free pixels wide leaves 1904.
    const int borders = owner && owner->isVisible() ? owner->frameGeometry().width() - owner->width() : 16;
    return shown->availableGeometry().width() - borders;
}

} // namespace zaltor
