#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace zaltor {

class SmartFrame;

// The program's own modal message box: a message (wrapped past 800 pixels, or where the screen
// ends), an optional large
// picture, a row of buttons and an optional check box. It beeps unless messages are silenced.
// Escape presses the button MessageBoxPlan names for it; Alt and its letter press Yes or No; the
// close box ends it without a button.
class frmMessageBox : public QDialog
{
    Q_OBJECT

public:
    explicit frmMessageBox(QWidget *parent = nullptr);

    // The pressed button's 0-based index; -1 until a button is pressed.
    qint32 Button = -1;
    // The check box's state when the button was pressed.
    bool PersistentOptionSelected = false;

    // Fills and lays out the box, once, before it is shown. A style's icon flag wins over the
    // caller's icon. userButtons are the captions with MessageBoxUserButtons (at least one).
    void Initialize(const QString &message, qint32 style, const QString &title = QString(),
                    const QString &optionText = QString(), const QIcon &icon = QIcon(),
                    const QStringList &userButtons = QStringList());

    // The captions shown, in order, without the buttons' key letters.
    QStringList Captions() const { return m_captions; }
    // The message shown, its lines as given: where the box wraps a long line is not part of it.
    QString Message() const { return m_message; }
    QList<QPushButton *> buttons() const { return m_buttons; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void press(int index);

    SmartFrame *m_fraMain;
    QLabel *m_lblMSG;
    QLabel *m_imgLargeIcon;
    QWidget *m_picCMD;
    QCheckBox *m_chkPersistentOption;
    QList<QPushButton *> m_buttons;
    QStringList m_captions;
    QString m_message;
    int m_escapeButton = -1;
};

} // namespace zaltor
