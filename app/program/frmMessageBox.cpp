/*
 * Puts up the program's message box. The constructor creates the fixed controls and keeps them
 * hidden where needed. Initialize then sets the title, picks the picture, beeps, wraps the text to
 * the room measured for it, and creates one button per caption while collecting sizes into
 * MessageBoxPlan::Measures. MessageBoxPlan::layout turns those sizes into the geometry applied to
 * every control. A click and Escape both end in press, which records the result and accepts.
 * Initialize must run once before exec and needs at least one caption, since the tab order and the
 * focus use the first and last button.
 */
#include "app/program/frmMessageBox.h"

#include "app/controls/ImageList.h"
#include "app/controls/SmartFrame.h"
#include "app/program/DialogLayout.h"
#include "app/program/MessageBoxPlan.h"
#include "app/program/modLocEXE.h"
#include "app/program/modMain.h"
#include "engine/storage/cSettings.h"
#include "engine/windows/KeyLetters.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>

namespace zaltor {

namespace {

// The text with a line break wherever it wraps at width: at a word boundary where there is one,
// else anywhere, so that a long path wraps too.
QString wrapped(const QString &text, const QFont &font, int width)
{
    // Each LF-separated paragraph is laid out on its own; an empty one adds an empty line so blank
    // lines survive the final join.
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Every line the layout creates gets the full width, and the layout decides where it ends;
        // the loop stops when createLine returns an invalid line, meaning the paragraph is used
        // up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // trimmed drops the space left at a word break, so no line starts or ends with it.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

// The advance of the widest LF-separated line; 0 for empty text.
int widestLine(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

// Title and close button only, with a fixed-size hint; every control is a child of m_fraMain,
// which sits 8 pixels in from the corner.
frmMessageBox::frmMessageBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
    , m_fraMain(new SmartFrame(this))
    , m_lblMSG(new QLabel(m_fraMain))
    , m_imgLargeIcon(new QLabel(m_fraMain))
    , m_picCMD(new QWidget(m_fraMain))
    , m_chkPersistentOption(new QCheckBox(m_fraMain))
{
    setObjectName(QStringLiteral("frmMessageBox"));
    m_fraMain->setObjectName(QStringLiteral("fraMain"));
    m_fraMain->setCaption(QString());
    m_fraMain->move(8, 8);
    m_lblMSG->setObjectName(QStringLiteral("lblMSG"));
    // Plain text, so a message with angle brackets is shown as written rather than read as markup.
    m_lblMSG->setTextFormat(Qt::PlainText);
    m_lblMSG->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_imgLargeIcon->setObjectName(QStringLiteral("imgLargeIcon"));
    m_imgLargeIcon->setAlignment(Qt::AlignCenter);
    m_imgLargeIcon->hide();
    m_picCMD->setObjectName(QStringLiteral("picCMD"));
    m_chkPersistentOption->setObjectName(QStringLiteral("chkPersistentOption"));
    m_chkPersistentOption->hide();
    // The table has no texts for the box; it is passed like every window, so that one would apply.
    modLocEXE::LocalizeForm(this);
    // The buttons and the check box get their letters as the box is shown.
    KeyLetters::keep(this);
}

void frmMessageBox::Initialize(const QString &message, qint32 style, const QString &title,
                               const QString &optionText, const QIcon &icon, const QStringList &userButtons)
{
    // An empty title falls back to the application's display name.
    setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);

    QIcon picture = icon;
    const QString key = MessageBoxPlan::iconKey(style);
    // A style with an icon key replaces the caller's icon, but only while Images32 exists.
    if (!key.isEmpty() && modMain::Images32)
        picture = modMain::Images32->Icon(key);
    // Without settings the box beeps; only BehaviourSilentMessages set to true keeps it quiet.
    if (!(modMain::gSettings && modMain::gSettings->BehaviourSilentMessages))
        QApplication::beep();
    MessageBoxPlan::Measures measures;
    measures.largeIcon = MessageBoxPlan::showsLargeIcon(style, !picture.isNull());

    QString text = message;
    // CR LF becomes LF so that widestLine and wrapped count lines by LF alone; m_message keeps
    // this unwrapped text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_message = text;
    const int textWidth = widestLine(text, m_lblMSG->fontMetrics());
    const int labelWidth = MessageBoxPlan::labelWidth(textWidth, DialogLayout::room(*this), measures.largeIcon);
    // Wraps only when the label can't fit the widest line plus 5 pixels, and wraps 5 pixels short
    // of the label. Example: a 900-pixel line with a 800-pixel label wraps at 795; a 300-pixel
    // line with a label of at least 305 stays whole.
    if (labelWidth < textWidth + 5)
        text = wrapped(text, m_lblMSG->font(), labelWidth - 5);
    m_lblMSG->setText(text);
    // Height is read after setText, so it counts the breaks that wrapped inserted.
    measures.label = QSize(labelWidth, m_lblMSG->sizeHint().height());
    measures.hasOption = !optionText.isEmpty();
    m_chkPersistentOption->setText(optionText);
    // TextShowMnemonic measures the text without its "&" mark.
    measures.optionWidth =
        m_chkPersistentOption->fontMetrics().size(Qt::TextShowMnemonic, optionText).width();
    // Keeps the larger of the Measures default and the check box's own hint.
    measures.checkHeight = std::max(measures.checkHeight, m_chkPersistentOption->sizeHint().height());

    m_captions = MessageBoxPlan::captions(style, userButtons, modMain::gLocalization.get());
    m_escapeButton = MessageBoxPlan::escapeButton(style, userButtons);
    // The texts may carry key letters; m_captions keeps the captions without them.
    const QStringList texts = MessageBoxPlan::buttonTexts(style, userButtons, m_captions);
    for (int i = 0; i < m_captions.size(); ++i) {
        auto *button = new QPushButton(texts[i], m_picCMD);
        button->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
        button->setAutoDefault(true);
        // i is captured by value, so each button reports its own index to press.
        connect(button, &QPushButton::clicked, this, [this, i] { press(i); });
        measures.captionWidths.append(
            button->fontMetrics().size(Qt::TextShowMnemonic, texts[i]).width());
        measures.buttonHeight = std::max(measures.buttonHeight, button->sizeHint().height());
        // Chains the tab order in creation order; the check box follows the last button.
        if (!m_buttons.isEmpty())
            setTabOrder(m_buttons.last(), button);
        m_buttons.append(button);
    }
    setTabOrder(m_buttons.last(), m_chkPersistentOption);

    const MessageBoxPlan::Geometry g = MessageBoxPlan::layout(measures);
    m_lblMSG->setGeometry(g.label);
    m_imgLargeIcon->setGeometry(g.icon);
    m_imgLargeIcon->setVisible(measures.largeIcon);
    // The pixmap is made at 32 by 32 only when the icon is shown.
    if (measures.largeIcon)
        m_imgLargeIcon->setPixmap(picture.pixmap(32, 32));
    m_picCMD->setGeometry(g.buttonBox);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(g.buttons[i]);
    m_chkPersistentOption->setVisible(measures.hasOption);
    if (measures.hasOption)
        m_chkPersistentOption->setGeometry(g.option);
    m_fraMain->resize(g.panel);
    // The dialog is fixed at the client size the plan computed, so it can't be resized.
    setFixedSize(g.client);
    // With autoDefault set on each button, Enter presses the focused one, which starts as the
    // first.
    m_buttons.first()->setFocus();
}

// Button and the check box state are stored before accept, so the caller reads them once exec
// returns.
void frmMessageBox::press(int index)
{
    Button = index;
    PersistentOptionSelected = m_chkPersistentOption->isChecked();
    accept();
}

void frmMessageBox::keyPressEvent(QKeyEvent *event)
{
    // Plain Escape is handled here rather than by QDialog, whose default would reject without a
    // button; with no escape button the key is swallowed and the box stays open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_escapeButton >= 0)
            press(m_escapeButton);
        event->accept();
        return;
    }
    // Every other key, and Escape with modifiers, gets QDialog's default handling.
    QDialog::keyPressEvent(event);
}

} // namespace zaltor
