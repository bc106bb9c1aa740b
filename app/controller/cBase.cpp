#include "app/controller/cBase.h"

#include "app/controller/ControllerLifecycle.h"
#include "app/controller/HostCallbacks.h"
#include "app/controller/modMain.h"
#include "app/controls/ImageButton.h"
#include "app/controls/ImageList.h"
#include "app/mainwindow/frmMain.h"
#include "app/views/TreePictures.h"
#include "app/views/TreeViewEx.h"
#include "app/views/cqTreeview.h"
#include "engine/model/cInterface.h"
#include "engine/storage/cSettings.h"

namespace zaltor {

cBase::cBase()
    : m_host(std::make_unique<HostCallbacks>())
{
    m_initialized = ControllerLifecycle::construct(*this, *m_host);
}

cBase::~cBase()
{
    ControllerLifecycle::teardown(*this, *m_host);
}

void cBase::UpdateFolders()
{
    m_host->UpdateFolders();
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

void cBase::InitializeTreeView(frmMain &window)
{
    TreeView = std::make_shared<cqTreeview>();
    TreeView->Initialize(window.trvMain());
    TreeViewEx &wrapper = *TreeView->wTreeView;
    wrapper.setCheckBoxes(modMain::gSettings && modMain::gSettings->ViewMainTreeCheckBoxes);
    wrapper.setTrackSelect(true);
    TreeView->setPictures(TreePictures::make());
    wrapper.InitializeOverlayIcons(22, 25);
    m_host->Tree = TreeView.get();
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
