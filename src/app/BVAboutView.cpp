/*
 * Fills the frame built by the about-dialog base class. It decodes the built-in PNGs into named
 * texture resources, then looks up the frame's named slots and fills each one that exists. Those
 * slots are the header, the header's left and right content and the content area. Each view is
 * created with new, handed to a parent or the tab panel, then released, so the container holds the
 * remaining reference. The support button's pressed handler is added in the constructor and
 * removed in the destructor. Its release puts the build information on the clipboard.
 */
#include "BVAboutView.h"

#include "BVAboutData.h"
#include "BVTranslationTable.h"

#include "z_App.h"
#include "z_Codec.h"
#include "z_GUIButton.h"
#include "z_GUIHyperlink.h"
#include "z_GUIImage.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUITabPanel.h"
#include "z_GUITextArea.h"
#include "z_GUITextAreaHTML.h"
#include "z_Graphics2DResources.h"
#include "z_Platform.h"
#include "z_Resources.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"
#include "z_TextureResource.h"

#include <Poco/Format.h>

#include <stb/stb_image.h>

namespace
{

const z::ColorRGBA kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);
const z::ColorRGBA kDimWhite(1.0f, 1.0f, 1.0f, 0.65f);
const z::ColorRGBA kShadow(0.0f, 0.0f, 0.0f, 0.85f);
const z::ColorRGBA kTransparent(0.0f, 0.0f, 0.0f, 0.0f);

// Registers the picture once under id; a picture that does not decode leaves the resource
// manager's dummy in its place.
void RegisterPicture(const std::string& id, const BVAboutData::Bytes& png, int forceChannels)
{
    z::Resources* resources = z::Resources::GetInstance();
    // A later about box reuses the textures the first one registered, so each id is decoded only
    // once.
    if (resources->HasResource(id))
        return;
    int width = 0, height = 0, channels = 0;
    // forceChannels 0 keeps the file's own channel count; any other value makes stb convert the
    // pixels to that many channels.
    unsigned char* pixels = stbi_load_from_memory(png.data, static_cast<int>(png.size), &width, &height, &channels,
                                                  forceChannels);
    if (pixels == nullptr)
        return;
    // The header is forced to 4 channels and always stores RGBA8. The icon passes 0, so a
    // 3-channel file stores RGB8. Counts of 2 map to LA8, and anything else maps to L8.
    const int stored = forceChannels != 0 ? forceChannels : channels;
    const int format = stored == 4 ? z::TextureFormat::RGBA8 : stored == 3 ? z::TextureFormat::RGB8 : (stored == 2 ? z::TextureFormat::LA8 : z::TextureFormat::L8);
    resources->CreateTextureResource(id, 0, format, width, height, stored, 0, true, 0);
    // The whole block: a region write keeps one byte per pixel, for single-channel atlases.
    if (z::TextureResource* resource = resources->GetTextureResource(id))
        resource->SetData({z::TextureResource::ComputeSize(width, height, stored), pixels}, true);
    // Released with stb's own free call, since stbi_load_from_memory allocated the buffer.
    stbi_image_free(pixels);
}

// The three HTML pages are built in as zlib streams; this returns their text through the engine's
// decompressor.
std::string Inflate(const BVAboutData::Bytes& bytes)
{
    return z::DecompressData(reinterpret_cast<const char*>(bytes.data), bytes.size);
}

// Adds child to parent, ahead of the existing children when front is set. It then drops the
// reference that new gave, leaving the parent's as the one that keeps the child. The returned
// pointer is for configuring the child right after.
template <class V>
V* Adopt(z::GUIView* parent, V* child, bool front = false)
{
    if (front)
        parent->InsertViewAtFront(child);
    else
        parent->AddView(child);
    child->release();
    return child;
}

// The returned view carries the reference from new; the caller must hand it over through Adopt or
// AddTab plus release.
z::GUIImage* Picture(const std::string& id)
{
    z::GUIImage* image = new z::GUIImage();
    image->SetTexture(z::Resources::GetInstance()->GetTexture2D(id));
    return image;
}

// The background is transparent so the tab panel shows through. Only the acknowledgements page
// below is marked preformatted.
z::GUIView* HTMLPage(const std::string& html, bool preformatted)
{
    z::GUITextAreaHTML* page = new z::GUITextAreaHTML();
    page->backgroundColor = kTransparent;
    page->SetFontSize(11);
    page->SetPadding({0.0f, 5.0f, 10.0f, 10.0f});
    page->preformatted = preformatted;
    page->SetText(html);
    return page;
}

// The frame's views by name at any depth (FindView looks at direct children only).
z::GUIView* FindNamed(z::GUIView* view, const std::string& name)
{
    // The search tries the direct children first, then descends through "root", "header" and
    // "headerContent" in turn at every level. For "headerContentLeft" it goes root, then header,
    // then headerContent, whose FindView finds it.
    if (view == nullptr)
        return nullptr;
    if (z::GUIView* child = view->FindView(name))
        return child;
    for (const char* step : {"root", "header", "headerContent"})
        if (z::GUIView* inner = view->FindView(step))
            if (z::GUIView* found = FindNamed(inner, name))
                return found;
    return nullptr;
}

} // namespace

// The base class has built the frame by the time this runs. A missing slot just skips its block,
// leaving supportButton or tabPanel null.
BVAboutView::BVAboutView()
{
    // The header is registered as RGBA; the icon keeps whatever channel count its file has.
    RegisterPicture("about_header", BVAboutData::HeaderPNG(), 4);
    RegisterPicture("about_icon", BVAboutData::IconPNG(), 0);
    z::App* app = z::App::GetInstance();

    if (z::GUIView* header = FindNamed(this, "header"))
    {
        // front puts the picture before the header's other children, under them in the order; it
        // is clipped on a black background.
        z::GUIImage* image = Adopt(header, Picture("about_header"), true);
        image->name = "image";
        image->backgroundColor = z::ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        image->SetFlag(z::GUIViewFlag::CLIP, true);
        image->scaleMode = 2;
        image->SetAlignment({2, 2});
    }

    if (z::GUIView* left = FindNamed(this, "headerContentLeft"))
    {
        // A row of fixed height 33 spans the left side: a 25 x 25 icon and the application name at
        // size 27, spaced 5 apart.
        z::GUIView* row = Adopt(left, new z::GUIView());
        row->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        row->SetHeight(33.0f);
        z::GUILayout* rowLayout = new z::GUILayoutHorizontal();
        rowLayout->SetSpacing(5.0f, 0.0f);
        rowLayout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
        rowLayout->SetDefaultAlignment({1, 2});
        row->SetLayout(rowLayout);
        z::GUIImage* icon = Adopt(row, Picture("about_icon"));
        icon->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        icon->SetSize(25.0f, 25.0f);
        // Without an App instance the name falls back to a built-in string and the version below
        // to an empty one.
        z::GUILabel* name = Adopt(row, new z::GUILabel(app != nullptr ? app->GetAppName() : "Quorbel", 27, {1, 2}));
        name->SetHeight(33.0f);
        name->foregroundColor = kOpaqueWhite;
        name->backgroundColor = kTransparent;

        z::GUILabel* version = Adopt(left, new z::GUILabel(app != nullptr ? app->GetAppVersionString() : "", 14, {1, 2}));
        version->SetHeight(20.0f);
        version->foregroundColor = kOpaqueWhite;
        version->backgroundColor = kTransparent;

        z::GUIHyperlink* link = Adopt(left, new z::GUIHyperlink("quorbel.invalid", 13, {1, 2}));
        link->url = "https://quorbel.invalid/";
        link->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        link->SetHeight(23.0f);
        link->fitWidth = true;
        link->backgroundColor = kTransparent;
    }

    if (z::GUIView* right = FindNamed(this, "headerContentRight"))
    {
        // The right side holds a vertical column with one fitted row: the dimmed, shadowed build
        // line, then the 17 x 17 support button.
        z::GUIView* column = Adopt(right, new z::GUIView());
        z::GUILayout* columnLayout = new z::GUILayoutVertical();
        columnLayout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
        columnLayout->SetDefaultAlignment({3, 3});
        column->SetLayout(columnLayout);
        z::GUIView* row = Adopt(column, new z::GUIView());
        row->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FIT, 1.0f, 1.0f});
        z::GUILayout* rowLayout = new z::GUILayoutHorizontal();
        rowLayout->SetDefaultSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::DEFAULT, 1.0f, 1.0f});
        rowLayout->SetDefaultAlignment({3, 2});
        row->SetLayout(rowLayout);

        z::GUILabel* build = Adopt(row, new z::GUILabel(GetBuildLine(), 11, {3, 2}));
        build->SetHeight(17.0f);
        build->foregroundColor = kDimWhite;
        build->backgroundColor = kTransparent;
        build->textShadow = true;
        build->shadowColor = kShadow;

        // Kept as a member so the destructor can detach the handler added below.
        supportButton = Adopt(row, new z::GUIButton());
        supportButton->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
        supportButton->SetSize(17.0f, 17.0f);
        supportButton->SetFlag(z::GUIViewFlag::ROUNDED, true);
        supportButton->SetFlag(z::GUIViewFlag::GLOSS, false);
        supportButton->backgroundOff = kTransparent;
        supportButton->foregroundColor = z::ColorRGBA(1.0f, 1.0f, 1.0f, 0.5f);
        // The font is switched only when the icon font is registered, which GetFontId shows with a
        // non-negative id. The glyph text is set either way.
        if (supportButton->label != nullptr)
        {
            const int iconFont = z::Graphics2DResources::GetInstance()->GetFontId("IcoMoonFree");
            if (iconFont >= 0)
                supportButton->label->SetFontId(iconFont);
            supportButton->label->SetFontSize(11);
            supportButton->label->SetText("\xEE\xA4\xAC");
        }
        supportButton->UpdateColors();
        supportButton->pressedEvent.AddHandler(z::EventHandler<BVAboutView, bool>(this, &BVAboutView::OnButton));
    }

    if (z::GUIView* content = FindNamed(this, "content"))
    {
        // The tabs come in this order: credits at 0, then licence, privacy and acknowledgements,
        // labelled by translation entries 160 to 163.
        tabPanel = Adopt(content, new z::GUITabPanel());
        tabPanel->SetSizeMode({z::GUISizeMode::FILL, z::GUISizeMode::FILL, 1.0f, 1.0f});

        z::GUITextArea* credits = new z::GUITextArea();
        credits->backgroundColor = kTransparent;
        credits->SetFontSize(12);
        credits->SetPadding({10.0f, 10.0f, 10.0f, 10.0f});
        const BVAboutData::Bytes creditBytes = BVAboutData::Credits();
        // The credits are stored as plain text, so they are copied as they are, while the other
        // three pages are inflated first.
        credits->SetText(std::string(reinterpret_cast<const char*>(creditBytes.data), creditBytes.size));
        tabPanel->AddTab(BVTranslate(160), credits);
        credits->release();
        // All three pages are created before any tab is added. Each holds one reference from new,
        // which the loop releases once AddTab has the page.
        const std::pair<int, z::GUIView*> pages[] = {{161, HTMLPage(Inflate(BVAboutData::Licence()), false)},
                                                     {162, HTMLPage(Inflate(BVAboutData::Privacy()), false)},
                                                     {163, HTMLPage(Inflate(BVAboutData::Acknowledgements()), true)}};
        for (const auto& [entry, page] : pages)
        {
            tabPanel->AddTab(BVTranslate(entry), page);
            page->release();
        }
        // The box opens on the credits tab.
        tabPanel->SelectTab(0);
    }
}

BVAboutView::~BVAboutView()
{
    // The check covers a frame with no right header slot, where no button or handler was ever
    // created.
    if (supportButton != nullptr)
        supportButton->pressedEvent.RemoveHandler(z::EventHandler<BVAboutView, bool>(this, &BVAboutView::OnButton));
}

// The date and time are those of this file's compilation. The build kind is the fixed word
// "Release", and %?d accepts whatever integer type GetPlatformBits returns.
std::string BVAboutView::GetBuildLine()
{
    // __DATE__ is "Feb  8 2024": month, the day padded with a blank, the year.
    return Poco::format("%s  %?d-bit  %s", std::string(__DATE__) + " " + __TIME__, z::GetPlatformBits(),
                        std::string("Release"));
}

std::string BVAboutView::GetSupportText()
{
    // Without an App instance the support text is empty, so the button copies an empty string.
    z::App* app = z::App::GetInstance();
    if (app == nullptr)
        return std::string();
    std::string text = app->GetBuildInfo();
    // The device identifier is appended only when the application has that property, converted to
    // a string.
    if (app->HasProperty("countlyDeviceID"))
        text += "\n" + app->GetProperty("countlyDeviceID").convert<std::string>();
    return text;
}

// Pressing does nothing and releasing copies; the handler returns true in both cases.
bool BVAboutView::OnButton(const void*, const bool& pressed)
{
    if (!pressed)
        z::SetClipboardText(GetSupportText());
    return true;
}
