#include "BVUAControlPageAdd.h"

#include "BVControl.h"
#include "BVControlDefaults.h"
#include "BVPagerSteps.h"

BVUAControlPageAdd::BVUAControlPageAdd(const Poco::AutoPtr<BVControl>& pager)
    : BVUARoot(pager), page(CreateControl(BVControlType::GROUP)), pageValue(Control().GetValueInt("page"))
{
    const std::string name = std::to_string(pager->GetChildren().size() + 1);
    page->SetProperty("color", z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    page->SetProperty("name", name);
    page->SetProperty("outline", false);
    page->SetProperty("tabLabel", name);
    page->SetProperty("tabColorOff", z::ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
    page->SetProperty("tabColorOn", z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
    page->SetProperty("textColorOff", z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    page->SetProperty("textColorOn", z::ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    // Where the pager lays out its pages, as a loaded or mirrored document has it; set once here
    // so that undo and redo leave the other pages exactly as they were.
    if (!pager->GetChildren().empty())
    {
        page->SetFrame(pager->GetChildren().front()->GetFrame());
        page->SetProperty("cornerRadius", pager->GetPropertyFloat("cornerRadius", 0.0f));
    }
}

bool BVUAControlPageAdd::Undo()
{
    BVControl& pager = Control();
    pager.RemoveChild(page);
    BVPagerSteps::SetShownPage(pager, pageValue);
    BVPagerSteps::UpdateRange(pager);
    return true;
}

bool BVUAControlPageAdd::Redo()
{
    BVControl& pager = Control();
    BVPagerSteps::PutPage(pager, page, pager.GetChildren().size());
    BVPagerSteps::UpdateRange(pager);
    BVPagerSteps::SetShownPage(pager, pageValue);
    return true;
}
