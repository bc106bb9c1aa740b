#pragma once

#include <QString>

#include <span>

namespace zaltor {

// One fixed text of a window: where it goes and its English text, which is also the key of its
// translation. Language files carry these texts exactly as keys.
struct LocalizerRow
{
    enum Collection : quint8 { None, ColumnHeaders, Tabs };
    enum Property : quint8 { Caption, ToolTipText, Text, Tag };

    // The control's design name; empty for the window itself.
    const char *control;
    // The element of a control array (its object name is "control_index"), or with a collection the
    // 1-based position of its item; -1 for neither.
    qint16 index;
    Collection collection;
    Property property;
    // UTF-8.
    const char *english;

    QString English() const { return QString::fromUtf8(english); }
};

struct LocalizerWindow
{
    const char *name;
    std::span<const LocalizerRow> rows;
};

// The fixed texts of every window the form localiser knows, window by window, each window's rows in
// the order they are applied.
class LocalizerTable
{
public:
    static std::span<const LocalizerWindow> Windows();
    // The window whose name is exactly this one (case counts); none for a window without texts.
    static const LocalizerWindow *Find(const QString &windowName);
};

} // namespace zaltor
