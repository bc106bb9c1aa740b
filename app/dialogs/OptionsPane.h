#pragma once

#include <QSet>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zaltor {

class ImageButton;

// A pane of the options dialog: the page inside its frame, with the makers of its controls. A
// control is named as the localiser and the tests know it, and joins the dialog's set by which the
// tooltip line finds the control under the pointer. Each pane keeps its controls as members and
// reads and writes its values through them; the dialog only says when.
class OptionsPane : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsPane(QSet<const QWidget *> &controls);

    // The English text in the user's language; lines break at LF in a Qt control.
    static QString text(const QString &key);
    // The text with the letter as its keyboard shortcut.
    static QString withMnemonic(QString caption, QChar letter);
    // A picture button's own pictures, greyed while it is disabled.
    static void setPictures(ImageButton *button, const QIcon &icon);

signals:
    // A control that others are enabled by was clicked.
    void EnablingChanged();

protected:
    template <typename Control> Control *named(Control *control, const QString &name)
    {
        control->setObjectName(name);
        m_controls.insert(control);
        return control;
    }
    template <typename Control> Control *add(const char *name)
    {
        return named(new Control, QString::fromLatin1(name));
    }
    // A check box with its caption, shortcut letter and tooltip in the user's language.
    QCheckBox *addBox(const char *name, const char *caption, QChar letter, const char *toolTip = nullptr);
    // A button with its caption and shortcut letter; Enter in a field does not press it.
    QPushButton *addButton(const char *name, const char *caption, QChar letter);
    // A label whose shortcut letter moves the focus to its field.
    QLabel *addLabel(const char *name, const char *caption, QChar letter, QWidget *buddy);
    // A note of a few lines, wrapped at the pane's width.
    QLabel *addNote(const char *name, const char *note);
    // The pane's grid or column, flush with its frame's inside.
    QGridLayout *grid();
    QVBoxLayout *column();
    // Asks for a folder, starting at the field's, and puts the chosen one into the field.
    void browseFolder(QLineEdit *field, const QString &title, qint32 rootFolder);

private:
    QSet<const QWidget *> &m_controls;
};

} // namespace zaltor
