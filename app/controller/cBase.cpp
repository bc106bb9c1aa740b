#include "app/controller/cBase.h"

#include "app/controller/modMain.h"
#include "app/controls/CommonDialogs.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/views/cDragDrop.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cLocalization.h"
#include "engine/storage/cSettings.h"

namespace zaltor {

namespace {

cButtonStylePtr makeStyle(qint32 state, bool inToolBar)
{
    auto style = std::make_shared<cButtonStyle>();
    style->SetStyle(state, cButtonStyle::StyleKindProgram, inToolBar);
    return style;
}

// The message box's pictures, under the same keys in both sizes.
void addMessagePictures(ImageList &images)
{
    images.AddWithDisabled(QStringLiteral("info"), ImageList::themeIcon(QStringLiteral("dialog-information"),
                                                                        QStyle::SP_MessageBoxInformation));
    images.AddWithDisabled(QStringLiteral("alert"), ImageList::themeIcon(QStringLiteral("dialog-warning"),
                                                                         QStyle::SP_MessageBoxWarning));
    images.AddWithDisabled(QStringLiteral("question"), ImageList::themeIcon(QStringLiteral("dialog-question"),
                                                                            QStyle::SP_MessageBoxQuestion));
    images.AddWithDisabled(QStringLiteral("critical"), ImageList::themeIcon(QStringLiteral("dialog-error"),
                                                                            QStyle::SP_MessageBoxCritical));
}

} // namespace

cBase::cBase()
    : ButtonDefault(makeStyle(cButtonStyle::StateNormal, false))
    , ButtonDefaultToolBar(makeStyle(cButtonStyle::StateNormal, true))
    , ButtonHover(makeStyle(cButtonStyle::StateHover, false))
    , ButtonPressed(makeStyle(cButtonStyle::StatePressed, false))
    , DragDrop(std::make_shared<cDragDrop>())
{
    modMain::gLocalization = std::make_shared<cLocalization>();
    modMain::gSettings = std::make_shared<cSettings>();
    modMain::Images16 = std::make_shared<ImageList>(16);
    modMain::Images32 = std::make_shared<ImageList>(32);
    modMain::ImagesPlugins = std::make_shared<ImageList>(16);
    addMessagePictures(*modMain::Images16);
    addMessagePictures(*modMain::Images32);
    modMain::gCommonDialogs = std::make_shared<CommonDialogs>();
    modMain::Images16->AddWithDisabled(
        QStringLiteral("plugin"),
        ImageList::themeIcon(QStringLiteral("application-x-addon"), QStringLiteral("plugin")));
    modMain::gBase = this;
}

cBase::~cBase()
{
    modMain::gCommonDialogs.reset();
    DragDrop->Reset();
    modMain::gBase = nullptr;
    modMain::ImagesPlugins.reset();
    modMain::Images32.reset();
    modMain::Images16.reset();
    modMain::gSettings.reset();
    modMain::gLocalization.reset();
}

void cBase::PrepareButton(ImageButton *button, const QString &imageKey, bool alternative) const
{
    button->setFillStyle(ImageButton::FillVertical);
    button->setStyleDefault(alternative ? ButtonDefaultToolBar : ButtonDefault);
    button->setStyleHover(ButtonHover);
    button->setStylePressed(ButtonPressed);
    button->SetPixelSize(22);
    if (!imageKey.isEmpty())
        button->setPicturesFrom(*modMain::Images16, imageKey, imageKey + QStringLiteral("_d"));
}

void cBase::AddPluginPictures(const cInterface &engine) const
{
    for (const iPCPtr &plugin : engine.TemplatePlugins) {
        const cPluginProperties &properties = plugin->Properties();
        const QString location = QStringLiteral("L") + properties.Name;
        if (!modMain::ImagesPlugins->Exists(location))
            modMain::ImagesPlugins->Add(location, properties.LocationIcon);
        const QString own = QStringLiteral("P") + properties.Name;
        if (!modMain::ImagesPlugins->Exists(own))
            modMain::ImagesPlugins->Add(own, properties.SmallIcon);
    }
}

} // namespace zaltor
