#pragma once

#include "app/dialogs/ProcessForm.h"

class QLineEdit;

namespace zaltor {

// The compare window: shows what it compares and runs the engine's compare of its task with the
// task's options, or with the project's and the program's options when the task asks for the
// defaults. Its status line follows the folder being compared.
class frmCompare : public ProcessForm
{
    Q_OBJECT

public:
    explicit frmCompare(QWidget *owner = nullptr);

    void Initialize(const std::shared_ptr<cJobTask> &task) override;
    void StartProcess() override;

    // The options and folder filter a run uses.
    qint32 CompareOptions() const { return m_options; }
    qint32 CompareFilter() const { return m_filter; }

    // The options a task asking for the defaults runs with: the project's, or the program's while
    // the project has those it starts with.
    static qint32 defaultOptions(qint32 projectOptions, qint32 programOptions);
    // Recompare and update exclude each other: a run with both does neither.
    static qint32 runOptions(qint32 options);

private:
    void showProgress();

    QLineEdit *m_txtInfo;
    QPushButton *m_cmdOK;
    qint32 m_options = 0;
    qint32 m_filter = 0;
};

} // namespace zaltor
