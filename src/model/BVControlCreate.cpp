// New controls as the editor makes them. A grid's layout makes its cells this way, and a new grid
// gets its cells from that layout, so both live with the control.
#include "BVControl.h"

#include "BVAppServices.h"
#include "BVDocumentHooks.h"
#include "BVEnumTexts.h"

#include <string>

namespace
{

struct Look
{
    float width;
    float height;
    z::ColorRGBA color;
};

// Each type maps to a default size and colour: groups and pagers are grey, every other type red,
// and types not listed get 240 by 240.
Look LookOf(BVControlType::Type type)
{
    const z::ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f);
    const z::ColorRGBA grey(0.25f, 0.25f, 0.25f, 1.0f);
    switch (type)
    {
    case BVControlType::BOX:
    case BVControlType::BUTTON:
        return {50, 50, red};
    case BVControlType::LABEL:
        return {80, 25, red};
    case BVControlType::TEXT:
        return {240, 100, red};
    case BVControlType::FADER:
        return {50, 200, red};
    case BVControlType::RADIAL:
    case BVControlType::ENCODER:
        return {150, 150, red};
    case BVControlType::RADIO:
        return {200, 50, red};
    case BVControlType::GROUP:
    case BVControlType::PAGER:
        return {240, 240, grey};
    default:
        return {240, 240, red};
    }
}

}

Poco::AutoPtr<BVControl> CreateControl(BVControlType::Type type)
{
    const Look look = LookOf(type);
    Poco::AutoPtr<BVControl> control(
        new BVControl(type, z::Rectangle<float>(0.0f, 0.0f, look.width, look.height), look.color));
    // A pager starts with three transparent group pages named "1" to "3", whose tab labels repeat
    // those names.
    if (type == BVControlType::PAGER)
    {
        const z::ColorRGBA clear(0.0f, 0.0f, 0.0f, 0.0f);
        const z::ColorRGBA white(1.0f, 1.0f, 1.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
        {
            // Each page is made by this same function, so it first gets a document name, which the
            // SetName below replaces.
            Poco::AutoPtr<BVControl> page = CreateControl(BVControlType::GROUP);
            page->SetProperty("color", clear);
            page->SetName(std::to_string(i + 1));
            page->SetProperty("outline", false);
            page->SetProperty("tabLabel", page->GetName());
            page->SetProperty("tabColorOff", z::ColorRGBA(0.25f, 0.25f, 0.25f, 1.0f));
            page->SetProperty("tabColorOn", clear);
            page->SetProperty("textColorOff", white);
            page->SetProperty("textColorOn", white);
            control->AddChild(page);
        }
    }
    else if (type == BVControlType::GRID)
    {
        // A grid lays out its cells from its properties inside the default frame, before the grid
        // itself is named.
        control->UpdateGrid();
    }
    BVDocumentHooks* document = BVAppServices::Get().GetDocumentHooks();
    // The name is set last, after any pages took theirs; without a document the type's text is the
    // name.
    control->SetName(document ? document->NextControlName(type) : ControlTypeToString(type));
    return control;
}
