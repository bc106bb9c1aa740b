#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace zaltor {

class cLocalization;

// What the program's message box shows and where, decided without a window: the buttons of a
// style, the picture, the button that Escape presses, and the layout from measured text sizes.
class MessageBoxPlan
{
public:
    // The widest a message is laid out; longer lines wrap.
    static constexpr int MaxLabelWidth = 800;

    // The button captions: with MessageBoxUserButtons the caller's as they are (the standard ones
    // when the caller gives none); otherwise, each
    // translated, Yes, No, Retry, Skip, Skip all, Cancel for their flags, with OK in front when
    // its flag is set or no other button is.
    static QStringList captions(qint32 style, const QStringList &userButtons, cLocalization *localizer);
    // The picture key of the style's icon flag, "" for none. Info wins over Alert, Alert over
    // Question, Question over Critical.
    static QString iconKey(qint32 style);
    // Whether the large picture shows: there is one and the style does not ask for none.
    static bool showsLargeIcon(qint32 style, bool hasIcon);
    // The index of the button that Escape presses, as in Qt's own message box: Cancel when the box
    // shows it, else its only button, else No; -1 when none of these (Escape does nothing then),
    // also for the caller's own captions, whose meaning the box doesn't know.
    static int escapeButton(qint32 style, const QStringList &userButtons);
    // The captions as the buttons show them: Yes and No with their key letters, the others as
    // they are (a caller's "&" stays its own).
    static QStringList buttonTexts(qint32 style, const QStringList &userButtons, const QStringList &captions);
    // The index of a standard button (one MessageBoxStyle button flag) in the box, -1 when the box
    // doesn't show it.
    static int buttonIndex(qint32 style, const QStringList &userButtons, qint32 button);
    // The label's width for a message whose widest line is textWidth pixels, in a box whose window
    // may be at most room pixels wide with its borders (0: no limit but MaxLabelWidth), beside the
    // large icon or not. Never narrower than MinLabelWidth.
    static int labelWidth(int textWidth, int room = 0, bool largeIcon = false);
    static constexpr int MinLabelWidth = 100;

    // Sizes measured with the box's font. Button and check box heights are the least the style
    // needs, at least the design's 25 and 17 pixels.
    struct Measures
    {
        QSize label;
        bool largeIcon = false;
        QList<int> captionWidths;
        // The option text's width; the check box shows only with a text.
        bool hasOption = false;
        int optionWidth = 0;
        int buttonHeight = 25;
        int checkHeight = 17;
    };

    // Positions in the panel (label, icon, button box, check box), buttons in the button box.
    struct Geometry
    {
        QRect label;
        QRect icon;
        QRect buttonBox;
        QList<QRect> buttons;
        QRect option;
        QSize panel;
        // The window's client area: the panel with 8 pixels on each side.
        QSize client;
    };

    static Geometry layout(const Measures &measures);

private:
    static bool usesUserButtons(qint32 style, const QStringList &userButtons);
};

} // namespace zaltor
