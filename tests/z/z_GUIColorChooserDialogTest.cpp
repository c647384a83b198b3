/*
 * Tests the colour chooser dialog. It has a colour area on top, then rows of slider and number
 * field for red, green, blue and alpha, and a hexadecimal row. The fixture places a 180 x 225
 * dialog at (20, 10) on a test root. The Enter helper edits a field the way a user would: click to
 * focus, select all, erase, type and confirm. The tests check that SetColor refreshes every
 * control silently, while edits, picks in the area and slider moves update the colour and fire
 * changed. They also check how out-of-range or malformed input is shown, and that a drag hides the
 * cursor and restores it on release, cancel or removal.
 */
#include "z_GUIColorChooserDialog.h"

#include "z_GUISlider.h"
#include "z_GUITextField.h"
#include "z_Graphics2D.h"

#include "GUIWidgetRootTestSupport.h"
#include "GUIWidgetTestSupport.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <vector>

namespace
{

using quorbel::test::Collector;
using z::ColorRGBA;

// The key codes these tests send for Enter and Backspace.
constexpr int kChooserEnter = 257;
constexpr int kBackspace = 259;

// A 180 x 225 dialog at (20, 10) on the root: its colour area spans root (25, 15) to (195, 105),
// the channel rows start at y 110, 135, 160 and 185, the hexadecimal row at 210.
class GUIColorChooserDialog : public quorbel::test::GUIWidgetRoot
{
protected:
    GUIColorChooserDialog()
    {
        dialog = new z::GUIColorChooserDialog();
        dialog->SetFrame({20, 10, 180, 225});
        gui->AddView(dialog);
        dialog->release();
        dialog->UpdateLayout();
        dialog->UpdateLayout();
    }

    // Focuses the field, replaces its text and presses Enter.
    void Enter(z::GUITextField* field, const std::string& text)
    {
        // Clicks inside the field to give it focus. The EXPECT checks that focus really landed
        // there before any key reaches it.
        const glm::vec2 centre = field->ConvertToRoot({field->frame.x + 5, field->frame.y + 10});
        Click(centre.x, centre.y);
        EXPECT_EQ(field, gui->GetFocus());
        // Selecting everything first lets one Backspace empty the field, whatever it held.
        field->SelectAll();
        Key(kBackspace, 2);
        Key(kBackspace, 0);
        // An empty text skips typing, so Enter then commits an empty field.
        if (!text.empty())
            Type(text);
        Key(kChooserEnter, 2);
        Key(kChooserEnter, 0);
    }

    // The fields in the order the expectations list them: red, green, blue, alpha, then
    // hexadecimal.
    std::vector<std::string> FieldTexts() const
    {
        return {dialog->redField->GetText(), dialog->greenField->GetText(), dialog->blueField->GetText(),
                dialog->alphaField->GetText(), dialog->hexField->GetText()};
    }

    // Channel values such as 128 / 255 come from arithmetic, so each one is compared within 1e-6
    // rather than exactly.
    static void ExpectColor(const ColorRGBA& expected, const ColorRGBA& actual)
    {
        EXPECT_NEAR(expected.r, actual.r, 1e-6f);
        EXPECT_NEAR(expected.g, actual.g, 1e-6f);
        EXPECT_NEAR(expected.b, actual.b, 1e-6f);
        EXPECT_NEAR(expected.a, actual.a, 1e-6f);
    }

    z::GUIColorChooserDialog* dialog = nullptr;
};

TEST_F(GUIColorChooserDialog, BuildsTheAreaAndTheRows)
{
    EXPECT_EQ(ColorRGBA(0.3f, 0.3f, 0.3f, 1), dialog->backgroundColor);
    for (const unsigned bit : {z::GUIViewFlag::GLOSS, z::GUIViewFlag::POINTER, z::GUIViewFlag::TAB_SCOPE})
        EXPECT_TRUE(dialog->GetFlag(bit)) << bit;
    // The area is the first child, the alpha row the fifth and the hexadecimal row the sixth.
    ASSERT_EQ(6u, dialog->children.size());
    EXPECT_EQ(dialog->colorArea, dialog->children[0]);
    // The area sits 5 inside the dialog on each side: 180 - 10 = 170 wide. It lies in the dialog's
    // own coordinates, so its root position is (25, 15).
    EXPECT_EQ((z::Rectangle<float>(5, 5, 170, 90)), dialog->colorArea->frame);
    EXPECT_EQ(dialog->children[4], dialog->FindView("editAlpha"));
    EXPECT_EQ(dialog->children[5], dialog->FindView("editHex"));
    EXPECT_EQ((z::Rectangle<float>(5, 200, 170, 20)), dialog->children[5]->frame);
    // Caption 15, slider, field 35, 3 apart; the hexadecimal field ends where the sliders end.
    EXPECT_EQ((z::Rectangle<float>(18, 0, 114, 20)), dialog->redSlider->frame);
    EXPECT_EQ((z::Rectangle<float>(135, 0, 35, 20)), dialog->redField->frame);
    EXPECT_EQ((z::Rectangle<float>(18, 0, 114, 20)), dialog->hexField->frame);
    EXPECT_EQ((z::GUIAlignment{3, 2}), dialog->redField->GetTextAlignment());
    EXPECT_EQ((z::GUIAlignment{1, 2}), dialog->hexField->GetTextAlignment());
    EXPECT_TRUE(dialog->redField->selectAllOnFocus);
    // A new dialog holds opaque white: 255 on every channel and FFFFFFFF.
    EXPECT_EQ((std::vector<std::string>{"255", "255", "255", "255", "FFFFFFFF"}), FieldTexts());
    EXPECT_EQ(1.0f, dialog->alphaSlider->GetValue());
}

TEST_F(GUIColorChooserDialog, SetColorRefreshesEveryControlAndFiresNothing)
{
    Collector<z::VoidEventArg> changes(dialog->changed);
    // Out-of-range channels pass through to the fields unclamped and rounded, with halves rounded
    // away from zero. So 0.5 × 255 = 127.5 shows as 128, 1.5 × 255 = 382.5 as 383, and -0.002 ×
    // 255 = -0.51 as -1. The hexadecimal text and the sliders clamp to the valid range, which is
    // why blue shows FF and a slider reads 1, and alpha shows 00 and a slider reads 0.
    dialog->SetColor({0.5f, 0.2f, 1.5f, -0.002f});
    EXPECT_EQ((std::vector<std::string>{"128", "51", "383", "-1", "8033FF00"}), FieldTexts());
    EXPECT_EQ(0.5f, dialog->redSlider->GetValue());
    EXPECT_EQ(1.0f, dialog->blueSlider->GetValue());
    EXPECT_EQ(0.0f, dialog->alphaSlider->GetValue());
    dialog->SetColor({0.0f, -0.001f, 0.0f, 1.0f});
    // -0.001 × 255 = -0.255 rounds to a negative zero, which has to print as plain "0".
    EXPECT_EQ("0", dialog->greenField->GetText()) << "no negative zero";
    EXPECT_TRUE(changes.items.empty());
}

TEST_F(GUIColorChooserDialog, NumberFieldsTakeNonNegativeIntegers)
{
    struct Case
    {
        const char* typed;
        float red; // after the entry, from 1
        const char* shown;
        bool notified;
    };
    // In each case, red starts at 255 and the text is entered. An over-range value clamps to 255
    // and still notifies. Text that cannot be read ("-5", "abc", empty, a trailing space) restores
    // "255" without notifying. "1,0" is taken as 10, a lone "-" as 0, and a leading space is
    // skipped.
    const Case cases[] = {
        {"300", 1.0f, "255", true},  {"51", 0.2f, "51", true},
        {"-5", 1.0f, "255", false},  {"abc", 1.0f, "255", false},
        {"", 1.0f, "255", false},    {"1,0", 10.0f / 255.0f, "10", true},
        {"-", 0.0f, "0", true},      {" 12", 12.0f / 255.0f, "12", true},
        {"12 ", 1.0f, "255", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Every case starts from opaque white, so earlier cases cannot leak into it. The collector
        // comes after SetColor so that only the entry is counted.
        dialog->SetColor({1, 1, 1, 1});
        Collector<z::VoidEventArg> changes(dialog->changed);
        Enter(dialog->redField, c.typed);
        EXPECT_FLOAT_EQ(c.red, dialog->color.r);
        EXPECT_EQ(1.0f, dialog->color.g);
        EXPECT_EQ(c.shown, dialog->redField->GetText());
        EXPECT_EQ(c.notified ? 1u : 0u, changes.items.size());
        // The slider follows the committed field value.
        EXPECT_FLOAT_EQ(c.red, dialog->redSlider->GetValue());
    }
}

TEST_F(GUIColorChooserDialog, HexTextSetsTheColourAndAlwaysNotifies)
{
    struct Case
    {
        const char* typed;
        bool alphaVisible;
        ColorRGBA color;
        const char* shown;
    };
    // Six hexadecimal digits leave alpha at FF when alpha is shown, replacing the starting 0.5.
    // Short or non-hex text resets the colour to zero on every channel, yet still notifies. With
    // alpha hidden, alpha is forced to 1 and the text shows only six digits.
    const Case cases[] = {
        {"#00FF00", true, {0, 1, 0, 1}, "00FF00FF"},
        {"80808040", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 64 / 255.0f}, "80808040"},
        {"#123", true, {0, 0, 0, 0}, "00000000"},
        {"#GG0000", true, {0, 0, 0, 0}, "00000000"},
        {"80808040", false, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}, "808080"},
        {"#123", false, {0, 0, 0, 1}, "000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed) + (c.alphaVisible ? "" : ", alpha hidden"));
        dialog->SetAlphaVisible(c.alphaVisible);
        dialog->SetColor({1, 1, 1, 0.5f});
        Collector<z::VoidEventArg> changes(dialog->changed);
        Enter(dialog->hexField, c.typed);
        ExpectColor(c.color, dialog->color);
        EXPECT_EQ(c.shown, dialog->hexField->GetText());
        EXPECT_EQ(1u, changes.items.size());
    }
}

TEST_F(GUIColorChooserDialog, HidingRowsAndTheHexLength)
{
    z::GUIView* alphaRow = dialog->FindView("editAlpha");
    // Hiding the alpha row does not rewrite the hexadecimal text. Only the next UpdateControls
    // drops the alpha digits.
    dialog->SetAlphaVisible(false);
    EXPECT_FALSE(alphaRow->GetFlag(z::GUIViewFlag::VISIBLE));
    EXPECT_EQ("FFFFFFFF", dialog->hexField->GetText()) << "unchanged until the next refresh";
    dialog->UpdateControls();
    EXPECT_EQ("FFFFFF", dialog->hexField->GetText());
    dialog->SetAlphaVisible(true);
    EXPECT_TRUE(alphaRow->GetFlag(z::GUIViewFlag::VISIBLE));

    dialog->SetHexVisible(false);
    EXPECT_FALSE(dialog->FindView("editHex")->GetFlag(z::GUIViewFlag::VISIBLE));
    dialog->SetHexVisible(true);
    EXPECT_TRUE(dialog->FindView("editHex")->GetFlag(z::GUIViewFlag::VISIBLE));
}

TEST_F(GUIColorChooserDialog, PickTurnsHueAndLightnessIntoTheColour)
{
    struct Case
    {
        glm::vec2 at; // relative to the dialog
        ColorRGBA color;
    };
    // Positions are relative to the dialog, and the area spans (5, 5) to (175, 95). Lightness runs
    // from white at the top to black at the bottom. At y 50, halfway down ((50 - 5) / 90 = 0.5),
    // the colour is pure hue. At y 72.5, three quarters down, red halves to 0.5. Points outside
    // the area are clamped to it. A pick keeps the alpha of 0.5 set before it.
    const Case cases[] = {
        {{5, 5}, {1, 1, 1, 0.5f}},                                     // top edge: white
        {{120, 5}, {1, 1, 1, 0.5f}},      {{60, 95}, {0, 0, 0, 0.5f}}, // bottom edge: black
        {{5, 50}, {1, 0, 0, 0.5f}},                                    // middle left: red
        {{-40, 50}, {1, 0, 0, 0.5f}},                                  // clamped to the left edge
        {{5, 72.5f}, {0.5f, 0, 0, 0.5f}},                              // three quarters down: dark red
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        dialog->SetColor({0.2f, 0.3f, 0.4f, 0.5f});
        Collector<z::VoidEventArg> changes(dialog->changed);
        dialog->PickAt(c.at);
        ExpectColor(c.color, dialog->color);
        // Every pick fires changed once, even when the colour it lands on is unchanged.
        EXPECT_EQ(1u, changes.items.size());
    }
    // Hue: a sixth of the full turn lies at u = pi / 18 (yellow), a third at 2 pi / 18 (green).
    const float pi = 3.14159265f;
    ExpectColor({1, 1, 0, 1}, z::GUIColorChooserDialog::ColorAt(pi / 18, 0.5f, 1));
    ExpectColor({0, 1, 0, 1}, z::GUIColorChooserDialog::ColorAt(2 * pi / 18, 0.5f, 1));
    ExpectColor({0, 0, 1, 1}, z::GUIColorChooserDialog::ColorAt(4 * pi / 18, 0.5f, 1));
    // The bottom-right corner puts both marker coordinates at 1, and black shows red as "0".
    dialog->PickAt({175, 95});
    EXPECT_EQ(1.0f, dialog->markerU);
    EXPECT_EQ(1.0f, dialog->markerV);
    EXPECT_EQ("0", dialog->redField->GetText());
}

TEST_F(GUIColorChooserDialog, DragPicksAndHidesTheCursorOncePerDrag)
{
    Collector<z::VoidEventArg> changes(dialog->changed);
    // Root (25, 60) is dialog (5, 50), the middle of the area's left edge, so the press alone
    // already picks red and starts the drag.
    Down(25, 60); // middle left
    EXPECT_TRUE(dialog->dragging);
    EXPECT_EQ(0, display.GetCursorShape());
    ExpectColor({1, 0, 0, 1}, dialog->color);
    // Moves and releases beyond the area clamp to its border. The press, the move and the release
    // each pick, which gives three changes.
    Move(110, 400); // out of the area: the bottom border
    ExpectColor({0, 0, 0, 1}, dialog->color);
    Up(110, -50); // the top border
    ExpectColor({1, 1, 1, 1}, dialog->color);
    EXPECT_FALSE(dialog->dragging);
    EXPECT_EQ(3u, changes.items.size());
    EXPECT_EQ((std::vector<int>{0, 1}), display.applied);

    // A cancelled drag shows the cursor again without a pick.
    Down(25, 60);
    // A cancel ends the drag and restores the cursor without picking, so the colour stays the red
    // from the press.
    dialog->OnPointerCancel(0, 110, 15, 0);
    EXPECT_FALSE(dialog->dragging);
    ExpectColor({1, 0, 0, 1}, dialog->color);
    EXPECT_TRUE(display.GetCursorStack().empty());

    // A press outside the area is no drag.
    display.applied.clear();
    // Root (100, 120) is dialog (80, 110), in the first channel row below the area, so no drag
    // starts and the cursor is left alone.
    Click(100, 120);
    EXPECT_FALSE(dialog->dragging);
    EXPECT_TRUE(display.applied.empty());

    // Removed in the middle of a drag: the cursor comes back and closed follows.
    Collector<z::VoidEventArg> closes(dialog->closed);
    Down(25, 60);
    // The true flag makes the AutoPtr take its own reference, so the dialog outlives its removal
    // from the root and can still be checked.
    Poco::AutoPtr<z::GUIColorChooserDialog> keep(dialog, true);
    gui->RemoveView(dialog);
    EXPECT_TRUE(display.GetCursorStack().empty());
    EXPECT_EQ(1u, closes.items.size());
}

TEST_F(GUIColorChooserDialog, SlidersSetTheirChannelAndKeepAlpha)
{
    dialog->SetColor({0, 0, 0, 0.25f});
    Collector<z::VoidEventArg> changes(dialog->changed);
    // The green slider spans root x 43..157 in the row at y 135.
    Down(100, 145);
    Up(100, 145);
    EXPECT_FLOAT_EQ(0.5f, dialog->color.g);
    EXPECT_EQ(0.25f, dialog->color.a);
    EXPECT_EQ("128", dialog->greenField->GetText());
    EXPECT_EQ("00800040", dialog->hexField->GetText());
    EXPECT_EQ(2u, changes.items.size());
}

TEST_F(GUIColorChooserDialog, DrawsTheColourSpaceOverTheAreaAndTheMarkerWhileDragging)
{
    // Looks for a vertex at the area's root top-left with texture coordinates (0, 1), where the
    // vertex three places later sits at the area's root bottom-right (195, 105).
    const auto colorSpaceQuads = [&](const quorbel::test::DrawnTriangles& drawn) {
        // The colour space is drawn with a white quad whose texture coordinates run 0..1.
        std::size_t found = 0;
        for (std::size_t i = 0; i + 3 < drawn.vertices.size(); ++i)
            if (drawn.vertices[i].x == 25 && drawn.vertices[i].y == 15 && drawn.vertices[i].u == 0 &&
                drawn.vertices[i].v == 1 && drawn.vertices[i + 3].x == 195 && drawn.vertices[i + 3].y == 105)
                ++found;
        return found;
    };
    const auto drawn = drawing.Record([&] { dialog->DrawContent(*drawing.g); });
    EXPECT_EQ(1u, colorSpaceQuads(drawn));
    bool shaderUsed = false;
    for (const z::Graphics2D::Batch& batch : drawing.g->GetBatches())
        shaderUsed = shaderUsed || batch.shader == drawing.g->GetShader(z::Graphics2D::SHADER_COLOR_SPACE);
    EXPECT_TRUE(shaderUsed);

    Down(110, 60);
    drawing.g->Reset();
    const auto dragging = drawing.Record([&] { dialog->DrawContent(*drawing.g); });
    // While dragging, a marker is drawn at the pointer, adding triangles at (110, 60).
    EXPECT_GT(dragging.HitsAt({110, 60}).size(), drawn.HitsAt({110, 60}).size()) << "the marker";
    Up(110, 60);
}

}
