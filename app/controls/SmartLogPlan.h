#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace zaltor {

// What the log pane shows and how it moves, decided without a window: the text of a log line, the
// picture of a message type and the steps of the expand and collapse animation. Sizes are pixels.
class SmartLogPlan
{
public:
    // How far one tick of the animation moves the top edge.
    static constexpr int AnimationStep = 15;
    // The splitter along the top edge; the collapsed pane is the expand button and this high.
    static constexpr int SplitterHeight = 3;
    // MaxHeight takes only heights above this.
    static constexpr int SmallestMaxHeight = 26;

    // The message as one line: CR LF and TAB each become two blanks, every other line break or
    // control character one blank, so no text can make a line of its own in the log.
    static QString oneLine(const QString &message);
    // The log line: the locale's short date and long time, " » " and the message as one line.
    static QString logLine(const QString &message, const QDateTime &now, const QLocale &locale);
    // The row picture of a message type: "info" for 1, "critical" for 4 and 8, "alert" for any
    // other value.
    static QString iconKey(qint32 logType);

    struct Step
    {
        int top;
        int height;
        // The end height is reached; the animation stops.
        bool done;
    };
    // One tick of the animation of a pane at top with height, growing (direction 1) towards
    // maxHeight or shrinking (-1) towards collapsedHeight while its bottom edge stays. Without
    // animation the step goes to the end at once.
    static Step step(int top, int height, int direction, bool animated, int maxHeight, int collapsedHeight);
};

} // namespace zaltor
