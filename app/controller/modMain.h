#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>

namespace zaltor {

class CommonDialogs;
class ImageList;
class cBase;
class cInterface;
class cLocalization;
class cSettings;

// The program-wide objects every window reaches. The controller makes and releases them.
namespace modMain {

// The translation table; every visible text passes its Item.
extern std::shared_ptr<cLocalization> gLocalization;
extern std::shared_ptr<cSettings> gSettings;
// The program's pictures by key: 16 and 32 pixels. A button's greyed picture lies under its key
// followed by "_d".
extern std::shared_ptr<ImageList> Images16;
extern std::shared_ptr<ImageList> Images32;
// The colour, font, open and save dialogs; the main window becomes their owner.
extern std::shared_ptr<CommonDialogs> gCommonDialogs;
// The loaded plug-ins' pictures: "L" and a plug-in's name its location picture, "P" and the name
// its own.
extern std::shared_ptr<ImageList> ImagesPlugins;
// The engine's front object, made by the program's start.
extern std::shared_ptr<cInterface> gInterface;
// The controller while it lives.
extern cBase *gBase;

// The program's message box, modal: the 0-based index of the pressed button, -1 when it was closed
// without one; *optionSelected gets the state of the check box that a non-empty optionText shows.
qint32 ShowMessageBox(const QString &message, qint32 style, const QString &title = QString(),
                      const QString &optionText = QString(), bool *optionSelected = nullptr,
                      const QIcon &icon = QIcon(), const QStringList &userButtons = QStringList());

} // namespace modMain
} // namespace zaltor
