#pragma once

#include "app/dialogs/OptionsPane.h"

namespace zaltor {

class FormHost;
class cSettings;

// The options pane "Temporary files": the folder for items of plug-in locations copied for local work.
class OptionsTemporaryFilesPane : public OptionsPane
{
    Q_OBJECT

public:
    explicit OptionsTemporaryFilesPane(QSet<const QWidget *> &controls);

    void Read(const cSettings &settings);
    void Write(cSettings &settings) const;
    // The picture buttons in the program's looks.
    void PrepareButtons(const FormHost &host);

private:
    QLineEdit *m_txtTempFolder;
    ImageButton *m_cmdBrowseTempFolder;
    QCheckBox *m_chkClearTempFolder;
};

} // namespace zaltor
