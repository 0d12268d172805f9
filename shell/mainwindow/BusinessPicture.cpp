/*
 * Swaps the skin's business-picture image for a file and repaints the main window's picture
 * element. The old resource is removed before an image of the same name is created, loaded and
 * added, and then the style's first item is pointed at that name.
 */
#include "shell/mainwindow/BusinessPicture.h"

#include "platform/skin/SkinResources.h"
#include "platform/skin/SkinStyle.h"
#include "platform/skin/SkinWindow.h"
#include "platform/ui/CurrentSkin.h"
#include "shell/frame/CMainFrame.h"

namespace shell {

using namespace platform::skin;

namespace {

const QString kResource = QStringLiteral("top_busi_oem_back");
const QString kStyle = QStringLiteral("top_busi_style_imnode");
const QString kElement = QStringLiteral("layout_top_busi_pic");

} // namespace

void SetBusinessPicture(const QString& path)
{
    SkinStyle* style = platform::ui::CurrentSkin();
    if (!style)
        return;
    if (SkinResourceStore* store = style->GetResourceStore()) {
        store->RemoveResource(kResource, SKIN_RESOURCE_IMAGE);
        SkinImage* image = store->CreateImage(kResource, SKIN_RESOURCE_IMAGE);
        image->LoadFile(path);
        store->AddResource(image);
        if (SkinStyleEntry* entry = store->GetStyle(kStyle, SKIN_RESOURCE_STYLE))
            if (SkinStyleItem* item = entry->GetItem(0))
                item->SetImageName(kResource);
    }
    // This is reached even when the skin has no resource store. Only a missing current skin skips
    // the redraw.
    if (CMainFrame* frame = MainFrameObject())
        if (SkinControl* picture = frame->FindControl(kElement))
            picture->Redraw();
}

} // namespace shell
