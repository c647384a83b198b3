// The client page in a real window: the list of discovered servers as drawn.
#include "BVEditorNetworkClientView.h"
#include "GUIWindowTestSupport.h"

#include "z_GUISection.h"

#include <Poco/AutoPtr.h>

namespace
{

using quorbel::test::Picture;

// Fixture only so the test has a name; gui, kWidth, kHeight, Frame, Capture and Near come from the
// base test class.
class BVEditorNetworkClientViewWindow : public quorbel::test::GUIWindowTest
{
};

// Builds a resolved service record of the editor's type with one address, as the browser gets it
// on resolution; the address text carries host and port together.
z::ZeroConfServiceInfo Service(const std::string& name, const std::string& address)
{
    z::ZeroConfServiceInfo info;
    info.type = "_bveditor._tcp";
    info.name = name;
    info.domain = "local";
    info.addresses.emplace_back(address);
    return info;
}

} // namespace

TEST_F(BVEditorNetworkClientViewWindow, ServicesAreDrawnWithGreySeparatorsBetweenThem)
{
    gui->backgroundColor = z::ColorRGBA(0, 0, 0, 1);
    // The page is created here, handed to the window, and the test's own reference is dropped, so
    // the window's tree holds the page from then on.
    auto* page = new BVEditorNetworkClientView();
    page->SetFrame({0, 0, float(kWidth), float(kHeight)});
    // Width stays fixed at the window's, height follows the content, so the list can grow past the
    // window's bottom.
    page->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIT, 1.0f, 1.0f});
    gui->AddView(page);
    page->release();
    // Without the help note the list fits the window.
    page->children.front()->SetVisible(false);
    page->SetBrowsing(true);
    // Two services are fed straight to the browser, so no network is needed to fill the list.
    page->GetBrowser().OnServiceResolved(Service("Stage", "10.0.0.7:6666"));
    page->GetBrowser().OnServiceResolved(Service("Booth", "10.0.0.8:6667"));
    page->RebuildServerList();
    Frame(2);

    const Picture picture = Capture();
    const z::GUIView* list = page->GetServerSection()->content;
    // Two rows with one separator between them: row, separator, row.
    ASSERT_EQ(list->children.size(), 3u);
    const z::GUIView* separator = list->children[1];
    ASSERT_EQ(separator->name, "separator");
    // Half a pixel below the separator's top edge at its horizontal centre, turned into root
    // coordinates because the captured picture is in window pixels.
    const glm::vec2 middle =
        separator->ConvertToRoot({separator->frame.x + separator->frame.w * 0.5f, separator->frame.y + 0.5f});
    ASSERT_LT(middle.y, float(kHeight)) << "the list is below the window";
    const z::ColorRGBA pixel = picture.At(int(middle.x), int(middle.y));
    // A tolerance of two levels per channel lets mid-grey pass after rounding.
    EXPECT_TRUE(Near(pixel, z::ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f), 2.0f / 255.0f))
        << pixel.r << " " << pixel.g << " " << pixel.b << " at " << middle.x << "," << middle.y;
    // The rows around it are not drawn in the separator's grey.
    const z::GUIView* row = list->children[0];
    // Two pixels below the row's top, which is inside the row and clear of the separator under it.
    const glm::vec2 inside = row->ConvertToRoot({row->frame.x + row->frame.w * 0.5f, row->frame.y + 2.0f});
    EXPECT_FALSE(Near(picture.At(int(inside.x), int(inside.y)), z::ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f), 2.0f / 255.0f));
}
