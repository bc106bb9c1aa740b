/*
 * Decides a message box's buttons, picture, Escape button and geometry from a style bit set and
 * measured sizes, with no widgets. captions, buttonIndex and buttonTexts share one order, OK first
 * when shown and then the order of standardButtons, so an index from buttonIndex points into the
 * captions list. All three return early when the caller's own captions are used. escapeButton
 * builds on buttonIndex and captions. labelWidth and layout turn measured pixel sizes into
 * rectangles, and layout places the buttons relative to the button box.
 */
#include "app/program/MessageBoxPlan.h"

#include "engine/storage/Mnemonics.h"
#include "contract/Enumerations.h"
#include "engine/storage/cLocalization.h"

#include <algorithm>
#include <cstdlib>

namespace zaltor {

namespace {

// Pixel constants: the side of the square icon, the least button width, the gap after each button,
// and the space before the first button in the box.
constexpr int iconSize = 33;
constexpr int buttonWidth = 100;
constexpr int buttonGap = 8;
constexpr int boxLead = 32;

// The standard buttons after OK, in the order the box shows them.
const QList<QPair<qint32, QString>> &standardButtons()
{
    // The list is built once, and its order fixes every button index after OK. QT_TR_NOOP only
    // marks the texts; the localizer translates them when the box is shown.
    static const QList<QPair<qint32, QString>> order{
        {MessageBoxYes, QStringLiteral(QT_TR_NOOP("Yes"))},
        {MessageBoxNo, QStringLiteral(QT_TR_NOOP("No"))},
        {MessageBoxRetry, QStringLiteral(QT_TR_NOOP("Retry"))},
        {MessageBoxSkip, QStringLiteral(QT_TR_NOOP("Skip"))},
        {MessageBoxSkipAll, QStringLiteral(QT_TR_NOOP("Skip all"))},
        {MessageBoxCancel, QStringLiteral(QT_TR_NOOP("Cancel"))}};
    return order;
}

bool showsOK(qint32 style)
{
    // Style 0 therefore shows OK alone, and Yes|No shows no OK.
    return (style & MessageBoxOK) || !(style & (MessageBoxYes | MessageBoxNo | MessageBoxRetry |
                                                MessageBoxSkip | MessageBoxSkipAll | MessageBoxCancel));
}

} // namespace

QStringList MessageBoxPlan::captions(qint32 style, const QStringList &userButtons, cLocalization *localizer)
{
    // The caller's captions are returned untranslated.
    if (usesUserButtons(style, userButtons))
        return userButtons;
    const auto translated = [localizer](const QString &text) {
        // Without a localizer the English texts stay.
        return localizer ? localizer->Item(text) : text;
    };
    QStringList result;
    if (showsOK(style))
        result.append(translated(QStringLiteral("OK")));
    for (const auto &[flag, caption] : standardButtons())
        if (style & flag)
            result.append(translated(caption));
    return result;
}

int MessageBoxPlan::buttonIndex(qint32 style, const QStringList &userButtons, qint32 button)
{
    if (usesUserButtons(style, userButtons))
        return -1;
    // With Yes|No|Cancel there is no OK, so Yes is 0, No is 1 and Cancel is 2.
    int index = 0;
    if (showsOK(style)) {
        if (button == MessageBoxOK)
            return index;
        ++index;
    }
    for (const auto &standard : standardButtons()) {
        if (!(style & standard.first))
            continue;
        if (button == standard.first)
            return index;
        ++index;
    }
    return -1;
}

bool MessageBoxPlan::usesUserButtons(qint32 style, const QStringList &userButtons)
{
    // Without captions of the caller's the box still gets its standard buttons, so it can end.
    return (style & MessageBoxUserButtons) && !userButtons.isEmpty();
}

QString MessageBoxPlan::iconKey(qint32 style)
{
    if (style & MessageBoxInfo)
        return QStringLiteral("info");
    if (style & MessageBoxAlert)
        return QStringLiteral("alert");
    if (style & MessageBoxQuestion)
        return QStringLiteral("question");
    if (style & MessageBoxCritical)
        return QStringLiteral("critical");
    return QString();
}

bool MessageBoxPlan::showsLargeIcon(qint32 style, bool hasIcon)
{
    // "No large icon" is any of bits 15 to 31.
    return hasIcon && (quint32(style) & 0xFFFF8000u) == 0;
}

int MessageBoxPlan::escapeButton(qint32 style, const QStringList &userButtons)
{
    if (usesUserButtons(style, userButtons))
        return -1;
    if (const int cancel = buttonIndex(style, userButtons, MessageBoxCancel); cancel >= 0)
        return cancel;
    // Only the count matters here, so no localizer is passed. Style 0 shows OK alone, which makes
    // Escape press index 0.
    if (captions(style, userButtons, nullptr).size() == 1)
        return 0;
    return buttonIndex(style, userButtons, MessageBoxNo);
}

QStringList MessageBoxPlan::buttonTexts(qint32 style, const QStringList &userButtons, const QStringList &captions)
{
    QStringList texts = captions;
    if (usesUserButtons(style, userButtons))
        return texts;
    QList<int> lettered;
    QStringList words;
    // Only Yes and No get key letters, and an index past the given captions is skipped.
    for (const qint32 button : {MessageBoxYes, MessageBoxNo})
        if (const int index = buttonIndex(style, userButtons, button); index >= 0 && index < captions.size()) {
            lettered.append(index);
            words.append(captions[index]);
        }
    // Each places[i] belongs to words[i] and to the button at lettered[i].
    const QList<qsizetype> places = Mnemonics::assign(words);
    for (qsizetype i = 0; i < lettered.size(); ++i)
        texts[lettered[i]] = Mnemonics::marked(words[i], places[i]);
    return texts;
}

int MessageBoxPlan::labelWidth(int textWidth, int room, bool largeIcon)
{
    // A room of 0 or less keeps MaxLabelWidth. With room 600 and a large icon, 600 - 16 - 40 - 43
    // = 501, which lies within 100 to 800; text 300 wide then gives min(305, 501) = 305.
    int widest = MaxLabelWidth;
    // The client area's margins around the panel, the panel's around its content, the picture.
    if (room > 0)
        widest = std::clamp(room - 16 - 40 - (largeIcon ? iconSize + 10 : 0), MinLabelWidth, MaxLabelWidth);
    return std::min(textWidth + 5, widest);
}

MessageBoxPlan::Geometry MessageBoxPlan::layout(const Measures &m)
{
    Geometry g;
    g.icon = QRect(16, 32, iconSize, iconSize);
    // Beside the icon the label starts at 48 + 1 + 10 = 59, otherwise at 16.
    g.label = QRect(m.largeIcon ? g.icon.right() + 1 + 10 : 16, 16, m.label.width(), m.label.height());
    const int contentWidth = m.largeIcon ? iconSize + 10 + m.label.width() : m.label.width();

    int x = boxLead;
    int total = 0;
    for (int textWidth : m.captionWidths) {
        // A button is 100 wide unless its text plus 16 is wider: text 120 wide gives 136.
        const int width = std::max(buttonWidth, textWidth + 16);
        g.buttons.append(QRect(x, 0, width, m.buttonHeight));
        x += width + buttonGap;
        total += width + buttonGap;
    }
    // total includes the gap after the last button too: two 100-pixel buttons give 216, so the box
    // is 248 wide.
    const int boxWidth = boxLead + total;
    const int optionHeight = m.hasOption ? 2 * m.checkHeight : 0;

    g.panel = QSize(40 + std::max(contentWidth, boxWidth),
                    std::max(m.label.height(), iconSize) + 40 + m.buttonHeight + optionHeight);
    g.client = g.panel + QSize(16, 16);
    // With a label 50 high, buttons 25 high and no option, the panel is 50 + 40 + 25 = 115 high,
    // the box sits at 115 - 25 - 8 = 82, and the icon top becomes (82 - 33) / 2 = 24.
    const int boxY = std::abs(g.panel.height() - m.buttonHeight - optionHeight - 8);
    // The box is centred: a panel 288 wide with a 248-wide box puts it at x 20.
    g.buttonBox = QRect(std::abs(g.panel.width() - boxWidth) / 2, boxY, boxWidth, m.buttonHeight);
    if (m.hasOption)
        g.option = QRect(16, boxY + m.buttonHeight + 10, 40 + m.optionWidth, m.checkHeight);
    // The picture sits in the middle of the space above the buttons.
    g.icon.moveTop(std::abs(boxY - iconSize) / 2);
    return g;
}

} // namespace zaltor
