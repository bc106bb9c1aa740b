#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

namespace zaltor {

// The program's About box: its version and rights notice over the About picture, and a link to
// the project's web page. A click anywhere else closes it. Its texts are never translated.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // The web page the link opens.
    static const char *const ProjectPage;

    explicit frmAbout(const QPixmap &background, QWidget *owner = nullptr);

    // "version " and the program's three version numbers.
    static QString versionText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setLinkColour(bool hover);

    QLabel *m_background;
    QLabel *m_lblVersion;
    QLabel *m_lblQelt;
};

} // namespace zaltor
