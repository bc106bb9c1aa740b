#pragma once

#include <QList>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace zaltor {

// The frame the operation dialogs share: their picture beside their own controls, the buttons
// at the bottom right, the status line along the bottom edge.
class DialogLayout
{
public:
    // The first button is the default one; the tab order follows the buttons' order.
    static void build(QDialog *form, QLabel *picture, QWidget *content, const QList<QPushButton *> &buttons,
                      QStatusBar *status);
    // The box's text as its tooltip while the box is too narrow to show all of it, else none.
    static void fitTooltip(QLineEdit *box);
};

} // namespace zaltor
