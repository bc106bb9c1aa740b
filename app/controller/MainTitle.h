#pragma once

#include <QString>

namespace zaltor {

// The main window's caption: the progress of the running process while the main window mirrors
// one, else the project file's name (saying that it loads, while it does), else the program's
// version.
class MainTitle
{
public:
    // progressMaximum 0 gives no percentage. version is "major.minor.revision".
    static QString compose(bool progressShown, qint64 progressValue, qint64 progressMaximum,
                           const QString &projectFile, const QString &version, bool loading = false);
    // The caption for the main window as it is now, written only when it differs.
    static void Update();
};

} // namespace zaltor
