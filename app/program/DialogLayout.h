#pragma once

#include <QList>
#include <QString>

class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QWidget;

namespace zaltor {

class ImageButton;
class SmartFrame;

// The frame the operation dialogs share: their picture beside their own controls, the buttons
// at the bottom right, the status line along the bottom edge.
class DialogLayout
{
public:
    // The first button is the default one; the tab order follows the buttons' order. The status
    // line is left out when there is none; a help button stands below the picture.
    static void build(QDialog *form, QLabel *picture, QWidget *content, const QList<QPushButton *> &buttons,
                      QStatusBar *status, QWidget *help = nullptr);
    // The box's text as its tooltip while the box is too narrow to show all of it, else none.
    static void fitTooltip(QLineEdit *box);
    // The help button "cmdHelp": a click sends F1 to the form, which opens the help.
    static ImageButton *helpButton(QWidget *form);
    // A grid for the controls on a frame, clear of its caption.
    static QGridLayout *frameGrid(SmartFrame *frame);
    // The control with its design name, by which the form localiser and the tests find it.
    template <typename Control> static Control *named(Control *control, const QString &name)
    {
        control->setObjectName(name);
        return control;
    }
    template <typename Control> static Control *named(Control *control, const char *name)
    {
        return named(control, QString::fromLatin1(name));
    }
    // A new control with its design name and its text.
    template <typename Control> static Control *captioned(const char *name, const char *text)
    {
        return named(new Control(QString::fromUtf8(text)), name);
    }
    // A picture of the program's 16-pixel list with its design name, beside the control it explains;
    // empty for a key the list lacks.
    static QLabel *smallPicture(const char *name, const QString &key);
    // The label's text in bold: the heading of a group of controls.
    static QLabel *bold(QLabel *label);
    // How wide the window may be with its borders on the screen it opens on: the screen's free
    // width less what the desktop put around the window it stands over (a few pixels a side when
    // that is not known); 0 without a screen.
    static int room(const QWidget &window);
};

} // namespace zaltor
