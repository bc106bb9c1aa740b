#pragma once

#include "contract/Dictionary.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QWidget;

namespace zaltor {

class CommonDialogs;
class FileSystemEx;
class FormHost;
class ImageList;
class ViewHost;
class cInterface;
class cLocalization;
class cProject;
class cSettings;

// The program-wide objects every window reaches, and the routines every window shares. The
// controller makes and releases the objects.
namespace modMain {

// The translation table; every visible text passes its Item.
extern std::shared_ptr<cLocalization> gLocalization;
extern std::shared_ptr<cSettings> gSettings;
// The current project; a cleared project is replaced by a new one.
extern std::shared_ptr<cProject> gProject;
// The engine's file utilities.
extern std::shared_ptr<FileSystemEx> gFileSystemEx;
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
// What the forms ask of the controller, while the controller lives.
extern FormHost *gFormHost;
// What the views ask of the controller, while the controller lives.
extern ViewHost *gViewHost;

// The text in the user's language with its placeholders filled; filled but untranslated while
// there is no translation table.
QString Localized(const QString &text, const QVariantList &values = {});

// The program's message box, modal: the 0-based index of the pressed button, -1 when it was closed
// without one; *optionSelected gets the state of the check box that a non-empty optionText shows.
qint32 ShowMessageBox(const QString &message, qint32 style, const QString &title = QString(),
                      const QString &optionText = QString(), bool *optionSelected = nullptr,
                      const QIcon &icon = QIcon(), const QStringList &userButtons = QStringList());

// What every dialog does when it loads, as far as it has the controls by these names: the form
// localiser gives it its texts in the user's language (a failing row ends that step only), the tab
// strip "TabStrip1" loses its tabs, the help button "cmdHelp" gets the program's looks and
// picture and is enabled as HelpEnabled says; with an image key the window's icon and the picture
// box "imgMain" show that picture where the image lists hold it.
void PrepareForm(QWidget *form, const QString &imageKey = QString());

// A line of the values joined with ", " in the main window's log pane, while the pane shows
// debug lines.
void DebugLogLine(const QVariantList &values);
template <typename... Values> void DebugLog(const Values &...values)
{
    DebugLogLine(QVariantList{QVariant::fromValue(values)...});
}

// A copy of the dictionary that compares keys as the source does, with the same keys in the same
// order and the same items (objects shared); none for none.
template <typename V> std::optional<Dictionary<V>> CloneDictionary(const Dictionary<V> *source)
{
    if (!source)
        return std::nullopt;
    Dictionary<V> copy(source->compareMode());
    for (const QString &key : source->keys())
        copy.add(key, source->item(key));
    return copy;
}

} // namespace modMain
} // namespace zaltor
