#pragma once

class QString;
class QWidget;

namespace zaltor {

// The form localiser: puts the current language onto one window by the localiser table.
namespace modLocEXE {

// Gives the window named like a table entry (exactly, case counts) the translations of its fixed
// texts, row by row in the table's order; a window without rows keeps its texts. Controls are
// found by object name, an array's element i as "name_i". The first row whose target is missing or
// can't take the text throws Error, and the rows after it stay as they were. Every looked-up key
// joins the translation table.
void LocalizeForm(QWidget *form);
// The caption of a control that reads "&" as its shortcut mark, as the localiser gives it: the
// translation of its text (the mark left out, "&&" read as "&"), with the mark on the same letter
// where the translation has it. The key is the one the localiser table gives the control.
QString LocalizedCaption(const QString &designed);
// LocalizeForm for a window that works all the same: a row that can't be applied leaves the rest
// of the window's texts as they were, and the failure goes to the debug log under the caller's name.
void LocalizeFormOrLog(QWidget *form, const QString &caller);

} // namespace modLocEXE
} // namespace zaltor
