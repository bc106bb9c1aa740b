#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

namespace zaltor {

// The program's help pages. F1 in any window, a modal dialog too, and the dialogs' help buttons
// (which send F1) open the page at the section of the window the user works in, where the help
// has one. One per program, made by the controller while a widget application runs.
class ProgramHelp : public QObject
{
    Q_OBJECT

public:
    ProgramHelp();
    ~ProgramHelp() override;

    // The help's address in the program folder, at the section of the window (its form name),
    // where the help has one.
    static QUrl address(const QString &programFolder, const QString &formName);
    // Opens the help at the section of the window, when the program has its help pages.
    static void show(const QWidget *window);
    // Opens a page or file with the desktop's program for it; a desktop without one is told in a
    // message box.
    static void openDocument(const QUrl &address);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace zaltor
