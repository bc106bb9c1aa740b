/*
 * Defaults for a host with no user: log messages are dropped, a message box is answered by index
 * without being shown, and no image or folder is given. Texts are filled in English.
 */
#include "contract/iUI.h"

#include "contract/TextFill.h"

namespace zaltor {

iUI::~iUI() = default;

void iUI::LogMessage(const QString &, qint32, const QString &) {}

// With MessageBoxUserButtons, the count of "|" is the last user button's index:
// "Keep|Replace|Skip" gives 2.
qint32 iUI::MessageBox(const QString &, qint32 style, const QString &, const QString &, bool *, const QIcon &,
                       const QString &userButtons)
{
    // Nobody answers here: the safe answer, never the first button (which may be Yes).
    if (style & MessageBoxUserButtons)
        return qint32(userButtons.count(u'|'));
    const qint32 order[] = {MessageBoxOK, MessageBoxYes, MessageBoxNo, MessageBoxRetry, MessageBoxSkip,
                            MessageBoxSkipAll, MessageBoxCancel};
    // A box with no other button shows OK even if its bit is clear, so OK is counted then.
    const bool onlyOK = !(style & (MessageBoxCancel | MessageBoxYes | MessageBoxNo | MessageBoxRetry |
                                   MessageBoxSkip | MessageBoxSkipAll));
    qint32 shown = 0;
    qint32 no = -1;
    qint32 cancel = -1;
    for (const qint32 button : order) {
        if (!(style & button) && !(button == MessageBoxOK && onlyOK))
            continue;
        if (button == MessageBoxNo)
            no = shown;
        else if (button == MessageBoxCancel)
            cancel = shown;
        ++shown;
    }
    // Yes|No|Cancel gives 1 (No); OK|Cancel gives 1; OK|Retry gives 1 (Retry, the last); a style
    // of 0 gives 0 (OK).
    return no >= 0 ? no : cancel >= 0 ? cancel : shown - 1;
}

QIcon iUI::AboutImage()
{
    return QIcon();
}

QString iUI::BrowseForFolder(const QString &, const QString &, qint32, bool, bool, QWidget *)
{
    return QString();
}

QString iUI::Localize(const QString &text, const QVariantList &values)
{
    return fillText(text, values);
}

} // namespace zaltor
