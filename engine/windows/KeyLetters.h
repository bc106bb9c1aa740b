#pragma once

#include <QObject>

class QWidget;

namespace zaltor {

// The key letters of a window's controls, placed by the window as a menu places its entries'
// letters: every button and check box with a caption, every label of a field (its buddy), every
// checkable frame and every tab gets a letter of its own among the controls that can show with it
// (the pages of a stack never show together), the menu bar's and the Alt shortcuts' letters left
// to them. A control keeps the letter its caption marks (as designed, or kept through a
// translation; one the window gave since the last placing first), else the one it had before its
// caption changed, while no control placed before holds it; the others take free letters in the
// window's tab order, word beginnings first. A caption's words are never changed, only its mark.
class KeyLetters : public QObject
{
    Q_OBJECT

public:
    // Places the letters now and again each time the window is shown.
    static void keep(QWidget *window);
    // Places them now: after captions of a shown window changed.
    static void place(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace zaltor
