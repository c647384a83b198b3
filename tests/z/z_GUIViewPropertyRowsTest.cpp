/*
 * Exercises GUIView's property rows. After SetupPropertyRows, each AddPropertyRow or builder call
 * adds one row holding a "label" caption and one to four widgets named value, value2, value3 and
 * value4. Rows stack 1 apart, the caption takes 90 of the 300 width, and the widgets share the
 * rest once several UpdateLayout passes settle. Setters find a row by the caption it was created
 * with and act on the first match. They log and change nothing when the widget is of another kind,
 * and stay silent when no row carries the caption.
 */
#include "z_GUIView.h"

#include "z_GUIButton.h"
#include "z_GUICheckbox.h"
#include "z_GUIColorChooser.h"
#include "z_GUIImage.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIPopup.h"
#include "z_GUISlider.h"
#include "z_GUISliderInput.h"
#include "z_GUIStandardIcon.h"
#include "z_GUITextArea.h"
#include "z_GUITextField.h"
#include "z_Resources.h"
#include "z_Texture2D.h"

#include "GUIWidgetTestSupport.h"
#include "LogCapture.h"

#include <Poco/AutoPtr.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Items = std::vector<std::string>;

// A property list 300 wide; rows settle after a few layout passes (children before parents).
class GUIViewPropertyRowsTest : public ::testing::Test
{
protected:
    // Every test starts from an empty list, 300 wide and already set up for rows.
    GUIViewPropertyRowsTest()
    {
        list->SetWidth(300.0f);
        list->SetupPropertyRows();
    }

    // A fixed number of passes; checks after Settle rely on sizes having passed from widgets
    // through rows to the list.
    void Settle()
    {
        for (int pass = 0; pass < 4; ++pass)
            list->UpdateLayout();
    }
    // Rows are found by name, the caption given when they were made, not the label's current text.
    z::GUIView* Row(const std::string& caption) const { return list->FindView(caption); }
    // Returns null for a missing row instead of dereferencing it; the widget defaults to the
    // first, named value.
    z::GUIView* Widget(const std::string& caption, const std::string& name = "value") const
    {
        z::GUIView* row = Row(caption);
        return row != nullptr ? row->FindView(name) : nullptr;
    }

    // AutoPtr takes over the reference from new and releases it when the fixture ends.
    Poco::AutoPtr<z::GUIView> list{new z::GUIView()};
};

TEST_F(GUIViewPropertyRowsTest, RowsStackOneApartWithAFixedCaptionAndTheWidgetFillingTheRest)
{
    for (const char* caption : {"Name", "A caption far longer than ninety units of width", "Port"})
    {
        auto* view = new z::GUIView();
        list->AddPropertyRow(caption, view);
        // The reference from new is dropped right after adding, so the row must hold its own to
        // keep the view alive.
        view->release();
    }
    Settle();
    ASSERT_EQ(list->children.size(), 3u);
    EXPECT_EQ(list->frame.h, 3 * 24.0f + 2); // the list fits its rows
    // Row i starts at 25 × i, 24 high plus a gap of 1, so three rows take 74. The caption spans 0
    // to 90, and the widget starts at 91 and is 300 − 91 = 209 wide.
    for (std::size_t i = 0; i < 3; ++i)
    {
        z::GUIView* row = list->children[i];
        SCOPED_TRACE(row->name);
        EXPECT_EQ(row->frame, z::Rectangle<float>(0, 25.0f * float(i), 300, 24));
        auto* caption = dynamic_cast<z::GUILabel*>(row->FindView("label"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->GetText(), row->name);
        EXPECT_EQ(caption->frame, z::Rectangle<float>(0, 0, 90, 24)); // long texts are clipped
        EXPECT_EQ(caption->foregroundColor, z::ColorRGBA(1, 1, 1, 0.65f));
        EXPECT_EQ(row->FindView("value")->frame, z::Rectangle<float>(91, 0, 209, 24));
    }
}

TEST_F(GUIViewPropertyRowsTest, EachBuilderMakesItsWidgetsAsValueToValue4)
{
    struct Case
    {
        const char* caption;
        std::function<std::vector<z::GUIView*>()> build;
        float rowHeight;
        std::function<void(const std::vector<z::GUIView*>&)> check;
    };
    // Reference casts throw std::bad_cast on a widget of the wrong type instead of yielding null.
    auto texts = [](const std::vector<z::GUIView*>& views) {
        std::vector<std::string> out;
        for (z::GUIView* v : views)
            out.push_back(dynamic_cast<z::GUITextField&>(*v).GetText());
        return out;
    };
    auto fieldsEndAligned = [](const std::vector<z::GUIView*>& views) {
        for (z::GUIView* v : views)
            EXPECT_EQ(dynamic_cast<z::GUITextField&>(*v).GetTextAlignment(), (z::GUIAlignment{3, 2}));
    };
    // Copies any container of widget pointers a builder returns into a vector, so single and
    // multi-widget builders are checked alike.
    auto many = [](auto widgets) { return std::vector<z::GUIView*>(widgets.begin(), widgets.end()); };
    const Items items{"one", "two", "three"};
    // Row heights are 50 for a text area, 100 for an image and 24 for the rest. A case may leave
    // check empty, and the loop then skips it.
    const Case cases[] = {
        {"button", [&] { return std::vector<z::GUIView*>{list->AddButtonRow("button")}; }, 24, {}},
        {"label", [&] { return std::vector<z::GUIView*>{list->AddLabelRow("label")}; }, 24,
         [](const auto& v) {
             EXPECT_EQ(dynamic_cast<z::GUILabel&>(*v[0]).textAlignment, (z::GUIAlignment{3, 2}));
         }},
        {"area", [&] { return std::vector<z::GUIView*>{list->AddTextAreaRow("area")}; }, 50, {}},
        {"field", [&] { return std::vector<z::GUIView*>{list->AddTextFieldRow("field")}; }, 24, fieldsEndAligned},
        {"slider", [&] { return std::vector<z::GUIView*>{list->AddSliderRow("slider")}; }, 24, {}},
        {"sliderInput", [&] { return std::vector<z::GUIView*>{list->AddSliderInputRow("sliderInput")}; }, 24, {}},
        {"image", [&] { return std::vector<z::GUIView*>{list->AddImageRow("image")}; }, 100,
         [](const auto& v) {
             auto& image = dynamic_cast<z::GUIImage&>(*v[0]);
             EXPECT_EQ(image.backgroundColor, z::ColorRGBA(0, 0, 0, 1));
             EXPECT_EQ(image.scaleMode, 3);
             EXPECT_EQ(image.imageAlignment, (z::GUIAlignment{2, 2}));
         }},
        {"color", [&] { return std::vector<z::GUIView*>{list->AddColorChooserRow("color")}; }, 24, {}},
        {"check", [&] { return std::vector<z::GUIView*>{list->AddCheckboxRow("check")}; }, 24,
         [](const auto& v) {
             EXPECT_EQ(dynamic_cast<z::GUICheckbox&>(*v[0]).icon->insets, (z::GUIMargins{1.5f, 1.5f, 1.5f, 1.5f}));
         }},
        {"popup", [&] { return std::vector<z::GUIView*>{list->AddPopupRow("popup", items)}; }, 24,
         [](const auto& v) {
             auto& popup = dynamic_cast<z::GUIPopup&>(*v[0]);
             EXPECT_EQ(popup.GetItemCount(), 3u);
             popup.SetSelectedIndex(2);
             EXPECT_EQ(popup.GetSelectedText(), "three");
         }},
        {"labels", [&] { return many(list->AddLabelPairRow("labels")); }, 24,
         [](const auto& v) {
             EXPECT_EQ(dynamic_cast<z::GUILabel&>(*v[0]).GetText(), "value1");
             EXPECT_EQ(dynamic_cast<z::GUILabel&>(*v[1]).GetText(), "value2");
             EXPECT_EQ(dynamic_cast<z::GUILabel&>(*v[1]).textAlignment, (z::GUIAlignment{3, 2}));
         }},
        {"pair", [&] { return many(list->AddTextFieldPairRow("pair")); }, 24,
         [&](const auto& v) {
             EXPECT_EQ(texts(v), (Items{"value1", "value2"}));
             fieldsEndAligned(v);
         }},
        {"triple", [&] { return many(list->AddTextFieldTripleRow("triple")); }, 24,
         [&](const auto& v) {
             EXPECT_EQ(texts(v), (Items{"value1", "value2", "value3"}));
         }},
        {"quad", [&] { return many(list->AddTextFieldQuadRow("quad")); }, 24,
         [&](const auto& v) {
             EXPECT_EQ(texts(v), (Items{"value1", "value2", "value3", "value4"}));
             fieldsEndAligned(v);
         }},
        {"checks", [&] { return many(list->AddCheckboxPairRow("checks", "Send", "Receive")); }, 24,
         [](const auto& v) {
             EXPECT_EQ(dynamic_cast<z::GUICheckbox&>(*v[0]).text, "Send");
             EXPECT_EQ(dynamic_cast<z::GUICheckbox&>(*v[1]).text, "Receive");
         }},
        {"popups", [&] { return many(list->AddPopupPairRow("popups", items)); }, 24,
         [](const auto& v) {
             EXPECT_EQ(dynamic_cast<z::GUIPopup&>(*v[0]).GetItemCount(), 3u);
             EXPECT_EQ(dynamic_cast<z::GUIPopup&>(*v[1]).GetItemCount(), 3u);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        const std::vector<z::GUIView*> widgets = c.build();
        Settle();
        z::GUIView* row = Row(c.caption);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->frame.h, c.rowHeight);
        ASSERT_EQ(row->children.size(), widgets.size() + 1);
        // The widgets share the 209 after the caption and its gap, 1 apart.
        const float width = (209.0f - float(widgets.size() - 1)) / float(widgets.size());
        const char* names[] = {"value", "value2", "value3", "value4"};
        // With four fields, each gets (209 − 3) / 4 = 51.5, compared within 1 to allow for
        // rounding; with one widget, the whole 209.
        for (std::size_t i = 0; i < widgets.size(); ++i)
        {
            EXPECT_EQ(row->children[i + 1], widgets[i]);
            EXPECT_EQ(widgets[i]->name, names[i]);
            EXPECT_EQ(widgets[i]->GetReferenceCount(), 1) << "held by the row only";
            EXPECT_NEAR(widgets[i]->frame.w, width, 1.0f);
            EXPECT_EQ(widgets[i]->frame.h, c.rowHeight);
        }
        if (c.check)
            c.check(widgets);
    }
}

TEST_F(GUIViewPropertyRowsTest, AccessByCaptionReachesTheWidgetOfItsRow)
{
    z::GUISlider* slider = list->AddSliderRow("Level");
    z::GUISliderInput* input = list->AddSliderInputRow("Gain");
    z::GUICheckbox* check = list->AddCheckboxRow("Enabled");
    z::GUIPopup* popup = list->AddPopupRow("Mode", {"a", "b", "c"});
    const auto popups = list->AddPopupPairRow("Range", {"a", "b", "c"});
    z::GUIColorChooser* color = list->AddColorChooserRow("Colour");

    list->SetPropertyRowSliderValue("Level", 0.25f);
    list->SetPropertyRowSliderInputValue("Gain", 0.5f);
    list->SetPropertyRowChecked("Enabled", true);
    list->SetPropertyRowSelectedIndex("Mode", 2);
    // On a pair row the first index goes to value and the second to value2.
    list->SetPropertyRowSelectedIndices("Range", 1, 2);
    list->SetPropertyRowSelectedIndices("Mode", 0, 1); // no "value2": only the first index
    list->SetPropertyRowColor("Colour", z::ColorRGBA(1, 0, 0, 1));
    EXPECT_EQ(slider->GetValue(), 0.25f);
    EXPECT_EQ(input->GetValue(), 0.5f);
    EXPECT_TRUE(check->checked);
    // 0, not 2: the indices call on Mode came later and overwrote the earlier
    // SetPropertyRowSelectedIndex.
    EXPECT_EQ(popup->GetSelectedIndex(), 0);
    EXPECT_EQ(popups[0]->GetSelectedIndex(), 1);
    EXPECT_EQ(popups[1]->GetSelectedIndex(), 2);
    // A colour chooser shows its colour as its background colour.
    EXPECT_EQ(color->backgroundColor, z::ColorRGBA(1, 0, 0, 1));

    // Changing the caption text doesn't rename the row, so the old caption still finds it and the
    // new one finds nothing.
    list->SetPropertyRowLabel("Level", "Volume");
    EXPECT_EQ(dynamic_cast<z::GUILabel*>(Widget("Level", "label"))->GetText(), "Volume");
    list->SetPropertyRowSliderValue("Level", 0.75f); // still found by the caption it was made with
    list->SetPropertyRowSliderValue("Volume", 0.0f);
    // 0.75 stays, so the lookup by Volume reached no row.
    EXPECT_EQ(slider->GetValue(), 0.75f);
}

TEST_F(GUIViewPropertyRowsTest, ImageRowTakesItsTexture)
{
    quorbel::test::GUIDrawing drawing;
    // Registers a texture under a test-only key and fetches it; the unique_ptr owns the fetched
    // object for the test.
    z::Resources::GetInstance()->CreateTextureResource("propertyrows.image", 0, 7, 16, 16, 4, 0, false, 0);
    std::unique_ptr<z::Texture2D> texture(z::Resources::GetInstance()->GetTexture2D("propertyrows.image"));
    z::GUIImage* image = list->AddImageRow("Preview");
    list->SetPropertyRowTexture("Preview", texture.get());
    EXPECT_EQ(image->GetTexture(), texture.get());
    // Null clears the image's texture rather than being refused.
    list->SetPropertyRowTexture("Preview", nullptr);
    EXPECT_EQ(image->GetTexture(), nullptr);
}

TEST_F(GUIViewPropertyRowsTest, MissingRowsAndWidgetsOfAnotherKindChangeNothing)
{
    z::GUISlider* slider = list->AddSliderRow("Level");
    z::GUICheckbox* check = list->AddCheckboxRow("Enabled");
    z::GUILabel* label = list->AddLabelRow("Info");
    auto* plain = new z::GUIView();
    list->AddPropertyRow("Bare", plain);
    plain->release();
    // Removing the caption leaves a row with only its widget, for the SetPropertyRowLabel call
    // below.
    Row("Bare")->RemoveView(Widget("Bare", "label")); // a row that lost its caption
    // Captures z.GUI log lines from here on, so nothing from setup is counted.
    quorbel::test::LogCapture log("z.GUI");

    // A caption nobody carries.
    list->SetPropertyRowSliderValue("Nothing", 0.5f);
    list->SetPropertyRowChecked("Nothing", true);
    list->SetPropertyRowColor("Nothing", z::ColorRGBA(1, 0, 0, 1));
    list->SetPropertyRowLabel("Bare", "no caption left");
    list->RemovePropertyRow("Nothing");
    // Unknown captions, a row with no caption label and removing an absent row all pass without a
    // log line.
    EXPECT_TRUE(log.Lines().empty());
    // The wrong kind of row: refused without touching any widget.
    list->SetPropertyRowChecked("Level", true);
    list->SetPropertyRowSliderValue("Enabled", 1.0f);
    list->SetPropertyRowSliderInputValue("Info", 1.0f);
    list->SetPropertyRowSelectedIndex("Level", 1);
    list->SetPropertyRowTexture("Info", nullptr);
    // Five mismatched calls give five log lines, one per refusal.
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(slider->GetValue(), 0.0f);
    EXPECT_FALSE(check->checked);
    // The label row's text is untouched by the slider-input call.
    EXPECT_EQ(label->GetText(), "");
    // None of these calls added or removed a row.
    EXPECT_EQ(list->children.size(), 4u);
}

TEST_F(GUIViewPropertyRowsTest, SameCaptionTwiceLookupsFindTheFirstAndBuildersFillTheirOwnRow)
{
    z::GUICheckbox* first = list->AddCheckboxRow("Dup");
    const auto fields = list->AddTextFieldPairRow("Dup");
    list->AddTextAreaRow("Dup");
    Settle();
    ASSERT_EQ(list->children.size(), 3u);
    // The first Dup row holds a caption and a checkbox, the second a caption and two fields.
    // Heights of 24 and 50 show each builder filled the row it made, not the first Dup.
    EXPECT_EQ(list->children[0]->children.size(), 2u);
    EXPECT_EQ(list->children[1]->children.size(), 3u);
    EXPECT_EQ(fields[1]->parent, list->children[1]);
    EXPECT_EQ(list->children[0]->frame.h, 24.0f);
    EXPECT_EQ(list->children[2]->frame.h, 50.0f);

    // Lookups by caption hit the first Dup, the checkbox row.
    list->SetPropertyRowChecked("Dup", true);
    EXPECT_TRUE(first->checked);
    // Each removal drops the first remaining Dup row, so the pair row moves to index 0 and three
    // removals empty the list.
    list->RemovePropertyRow("Dup");
    ASSERT_EQ(list->children.size(), 2u);
    EXPECT_EQ(list->children[0]->FindView("value2"), fields[1]);
    list->RemovePropertyRow("Dup");
    list->RemovePropertyRow("Dup");
    EXPECT_TRUE(list->children.empty());
}

}
