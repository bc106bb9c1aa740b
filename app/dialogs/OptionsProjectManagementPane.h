#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

class FormHost;
class cSettings;

// The options pane "Project management": the default project folder, the project file type and how projects
// are saved and started.
class OptionsProjectManagementPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsProjectManagementPane(QSet<const QWidget *> &controls);

    // registered: whether the desktop opens project files with the program; a click on its box
    // changes that at once (RegisterClicked), so Write leaves it.
    void Read(const cSettings &settings, bool registered);
    void Write(cSettings &settings) const;
    // The folder field and its button follow "Use default project folder:".
    void EnableControls();
    // The picture buttons in the program's looks.
    void PrepareButtons(const FormHost &host);

signals:
    void RegisterClicked(bool registered);

private:
    QCheckBox *m_chkDefaultProjectPath;
    QLineEdit *m_txtDefaultProjectPath;
    ImageButton *m_cmdDefaultProjectPath;
    QCheckBox *m_chkRegProjectFiles;
    QCheckBox *m_chkProjectUseLast;
    QCheckBox *m_chkProjectSaveNoConfirmation;
    QCheckBox *m_chkProjectsAskSaveNew;
};

} // namespace zaltor
