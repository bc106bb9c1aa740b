#pragma once

#include <QDialog>

namespace zaltor {

// The engine library's About box; a click anywhere closes it.
class frmEngineAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmEngineAbout(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace zaltor
