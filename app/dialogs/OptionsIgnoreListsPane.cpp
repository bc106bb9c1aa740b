#include "app/dialogs/OptionsIgnoreListsPane.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zaltor {

OptionsIgnoreListsPane::OptionsIgnoreListsPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *column = this->column();
    auto *enable = addBox("chkEnableProjectIgnore", "Enable ignore list", u'E');
    auto *hide = addBox("chkHideIgnored", "Hide ignored elements from list view", u'H',
                        "If checked, the ignored elements are not shown in the list view");
    auto *note = addNote("Label1", "Using the ignore lists slows down performance.%bThe lists are saved to "
                                   "projects only!");
    column->addWidget(enable);
    column->addWidget(hide);
    column->addSpacing(10);
    column->addWidget(note);
}

} // namespace zaltor
