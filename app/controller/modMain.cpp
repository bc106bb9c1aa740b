/*
 * Defines the program-wide objects declared in modMain.h, each empty or null until set elsewhere,
 * and the program's modal message box.
 */
#include "app/controller/modMain.h"

#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageList.h"
#include "app/controls/frmMessageBox.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

namespace zaltor::modMain {

std::shared_ptr<cLocalization> gLocalization;
std::shared_ptr<cSettings> gSettings;
std::shared_ptr<ImageList> Images16;
std::shared_ptr<ImageList> Images32;
std::shared_ptr<CommonDialogs> gCommonDialogs;
std::shared_ptr<ImageList> ImagesPlugins;
std::shared_ptr<cInterface> gInterface;
cBase *gBase = nullptr;

qint32 ShowMessageBox(const QString &message, qint32 style, const QString &title, const QString &optionText,
                      bool *optionSelected, const QIcon &icon, const QStringList &userButtons)
{
    frmMessageBox box;
    box.Initialize(message, style, title, optionText, icon, userButtons);
    box.exec();
    // The check box's state is written only when the caller passed somewhere to keep it; the
    // pressed button is read after exec returns.
    if (optionSelected)
        *optionSelected = box.PersistentOptionSelected;
    return box.Button;
}

} // namespace zaltor::modMain
