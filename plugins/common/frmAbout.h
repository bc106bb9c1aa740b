#pragma once

#include <QDialog>
#include <QIcon>

class QLabel;

namespace zaltor::plugins {

// A location plug-in's About box: its large picture, title, version ("Version 0.1.0") and legal
// line, laid out from their texts with room around them. It is made only when it is shown, and a
// click anywhere on it closes it.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    frmAbout(const QString &title, const QIcon &image, const QString &version, QWidget *parent = nullptr);

    // The large picture; the host's About image replaces the plug-in's own before showing.
    void setImage(const QIcon &image);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_image;
};

} // namespace zaltor::plugins
