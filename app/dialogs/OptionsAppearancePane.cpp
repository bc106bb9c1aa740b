#include "app/dialogs/OptionsAppearancePane.h"

#include "app/program/DialogLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zaltor {

OptionsAppearancePane::OptionsAppearancePane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *column = this->column();
    auto add = [&](const char *name, const char *caption, QChar letter, const char *tip = nullptr) {
        QCheckBox *box = addBox(name, caption, letter, tip);
        column->addWidget(box);
        return box;
    };
    add("chkShowCheckBoxes", "Show tree checkboxes", u'k');
    add("chkShowStatus", "Show status bar", u's');
    add("chkShowLogBar_1", "Show log bar", u'l');
    auto *group = OptionsPane::add<QLabel>("Label2");
    group->setText(text(QStringLiteral("List view")));
    DialogLayout::bold(group);
    column->addSpacing(8);
    column->addWidget(group);
    add("chkGridLines", "Show grid lines", u'g', "Rows are separated by lines");
    add("chkFullRowSelect", "Full row select", u'F', "The entire row is selected");
    add("chkViewMainTreeNodeFollowsList", "Tree selection follows list folder", u'T');
    add("chkSingleClick", "Single click", u'n', "Files and folders are opened with a single click");
    add("chkFilterFolders", "Apply filter to folders", u'd',
        "If unchecked, selected filters take effect only on files");
    add("chkViewSaveFilter", "Save filter on exit", u'v');
}

} // namespace zaltor
