/*
 * Builds the operation dialogs' frame: the picture beside the content, a stretch, a right-aligned
 * button row, and the status bar along the window's bottom edge.
 */
#include "app/dialogs/DialogLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zaltor {

void DialogLayout::build(QDialog *form, QLabel *picture, QWidget *content,
                         const QList<QPushButton *> &buttons, QStatusBar *status)
{
    picture->setObjectName(QStringLiteral("imgMain"));
    picture->setFixedSize(32, 32);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(content, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons) {
        // With autoDefault off, focus moving over the buttons does not change the button Enter
        // presses; the first one is made the default below.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    auto *body = new QVBoxLayout;
    // The inner layout keeps the margins, with a small bottom one above the status bar.
    body->setContentsMargins(11, 11, 11, 4);
    body->addLayout(top);
    body->addStretch();
    body->addLayout(row);
    auto *frame = new QVBoxLayout(form);
    // No outer margins, so the status bar reaches the window's edges.
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addLayout(body);
    status->setObjectName(QStringLiteral("staMain"));
    frame->addWidget(status);
    if (!buttons.isEmpty())
        buttons.constFirst()->setDefault(true);
    // Each button follows the one before it, so Tab walks the buttons in list order.
    for (qsizetype i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons[i - 1], buttons[i]);
}

void DialogLayout::fitTooltip(QLineEdit *box)
{
    // The width the text can use: the contents less the text margins and 4 pixels; a wider text
    // becomes the tooltip, else the tooltip is cleared.
    const int room = box->contentsRect().width() - box->textMargins().left() - box->textMargins().right() - 4;
    box->setToolTip(box->fontMetrics().horizontalAdvance(box->text()) > room ? box->text() : QString());
}

} // namespace zaltor
