// Property rows of the view base: a view as a column of captioned rows of widgets.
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
#include "z_Log.h"

#include <Poco/Logger.h>

namespace z
{

namespace
{

// Rows are 24 high except text area rows (50) and image rows (100), whose builders set that on the
// returned row; captions are 90 wide.
constexpr float kRowHeight = 24.0f;
constexpr float kTextAreaRowHeight = 50.0f;
constexpr float kImageRowHeight = 100.0f;
constexpr float kCaptionWidth = 90.0f;
// Size mode of every value widget and the list's default, so widgets share the width after the
// caption.
const GUISizeMode kFillWidth{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f};
// Names of a row's widgets by position, so a row holds at most four; FindRowWidget looks widgets
// up by these names.
const char* const kValueNames[] = {"value", "value2", "value3", "value4"};

// Builds the row of a caption around its first widget and appends it to the list.
GUIView* AppendRow(GUIView& list, const std::string& label, GUIView* view)
{
    // The list's spacing is set again on every appended row.
    list.layout->SetSpacing(0.0f, 1.0f);
    auto* row = new GUIView();
    row->name = label;
    row->SetHeight(kRowHeight);
    auto* columns = new GUILayoutHorizontal();
    columns->SetSpacing(1.0f, 0.0f);
    // Row children fill the row's height by default; the caption keeps its fixed width.
    columns->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    row->SetLayout(columns);

    auto* caption = new GUILabel(label);
    caption->name = "label";
    caption->SetWidth(kCaptionWidth);
    caption->foregroundColor = ColorRGBA(1.0f, 1.0f, 1.0f, 0.65f);
    row->AddView(caption);
    // release follows AddView, as it does for the row once the list has added it.
    caption->release();

    // view is not released here: AppendRowOf and AppendSingle release it afterwards, and
    // AddPropertyRow leaves it to its caller.
    view->SetSizeMode(kFillWidth);
    view->name = kValueNames[0];
    row->AddView(view);
    list.AddView(row);
    row->release();
    // Returned after release while the list still holds it, which lets builders resize the row.
    return row;
}

// Further widgets of a multi-widget row share the width after the caption with the first.
void AppendToRow(GUIView* row, GUIView* view, std::size_t index)
{
    // index 1 to 3 gives the names value2 to value4.
    view->SetSizeMode(kFillWidth);
    view->name = kValueNames[index];
    row->AddView(view);
    view->release();
}

// One row of widgets made by make(i), the first through AppendRow. The widgets go into the row
// just made, even when an earlier row has the same caption.
template <class Widget, std::size_t N, class Make>
std::array<Widget*, N> AppendRowOf(GUIView& list, const std::string& label, Make make)
{
    std::array<Widget*, N> widgets{};
    for (std::size_t i = 0; i < N; ++i)
        widgets[i] = make(i);
    // make(0) becomes the first widget, named value; the rest follow in order.
    GUIView* row = AppendRow(list, label, widgets[0]);
    widgets[0]->release();
    for (std::size_t i = 1; i < N; ++i)
        AppendToRow(row, widgets[i], i);
    return widgets;
}

// The first row of that caption's widget of that name, as the kind the operation needs; null
// (with a note in the log for a widget of another kind) when there is none.
template <class Widget>
Widget* FindRowWidget(const GUIView& list, const std::string& label, const char* widgetName, const char* operation)
{
    // Only the row found by that caption is searched; a missing row or widget returns null
    // silently, and only a widget of another kind logs a warning.
    GUIView* row = list.FindView(label);
    GUIView* view = row != nullptr ? row->FindView(widgetName) : nullptr;
    if (view == nullptr)
        return nullptr;
    auto* widget = dynamic_cast<Widget*>(view);
    if (widget == nullptr)
    {
        Poco::Logger& logger = GetLogger("z.GUI");
        LogWarning(logger,
                   std::string("z::GUIView::") + operation + ": row '" + label + "' holds no widget of that kind");
    }
    return widget;
}

GUITextField* MakeField(const std::string& text)
{
    auto* field = new GUITextField();
    field->SetTextAlignment(GUIAlignment{3, 2});
    field->SetText(text);
    return field;
}

std::string Placeholder(std::size_t i)
{
    // Counts from 1: i = 0 gives "value1", though that widget is named "value".
    return "value" + std::to_string(i + 1);
}

GUICheckbox* MakeCheckbox()
{
    auto* checkbox = new GUICheckbox();
    // The check icon is inset 1.5 on every side.
    checkbox->icon->insets = GUIMargins{1.5f, 1.5f, 1.5f, 1.5f};
    return checkbox;
}

GUIPopup* MakePopup(const std::vector<std::string>& items)
{
    auto* popup = new GUIPopup();
    // Items keep their order; an empty list gives a popup with no items.
    for (const std::string& item : items)
        popup->AddItem(item);
    return popup;
}

// Builds a one-widget row, releases the widget and returns it for the caller to configure.
template <class Widget>
Widget* AppendSingle(GUIView& list, const std::string& label, Widget* widget)
{
    AppendRow(list, label, widget);
    widget->release();
    return widget;
}

}

void GUIView::SetupPropertyRows()
{
    // The list fills its parent's width and fits its height to its rows. AppendRow changes this
    // layout's spacing, so this call comes before any row is added.
    SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FIT, 1.0f, 1.0f});
    auto* column = new GUILayoutVertical();
    column->SetDefaultSizeMode(kFillWidth);
    SetLayout(column);
}

void GUIView::AddPropertyRow(const std::string& label, GUIView* view)
{
    // Unlike the builders, view is not released here.
    AppendRow(*this, label, view);
}

// ---- Builders ----

GUIButton* GUIView::AddButtonRow(const std::string& label)
{
    return AppendSingle(*this, label, new GUIButton());
}

GUILabel* GUIView::AddLabelRow(const std::string& label)
{
    auto* text = new GUILabel();
    text->textAlignment = GUIAlignment{3, 2};
    return AppendSingle(*this, label, text);
}

GUITextArea* GUIView::AddTextAreaRow(const std::string& label)
{
    auto* area = new GUITextArea();
    // The taller height goes on the row returned by AppendRow, not on the area.
    AppendRow(*this, label, area)->SetHeight(kTextAreaRowHeight);
    area->release();
    return area;
}

GUITextField* GUIView::AddTextFieldRow(const std::string& label)
{
    auto* field = new GUITextField();
    field->SetTextAlignment(GUIAlignment{3, 2});
    return AppendSingle(*this, label, field);
}

GUISlider* GUIView::AddSliderRow(const std::string& label)
{
    return AppendSingle(*this, label, new GUISlider());
}

GUISliderInput* GUIView::AddSliderInputRow(const std::string& label)
{
    return AppendSingle(*this, label, new GUISliderInput());
}

GUIImage* GUIView::AddImageRow(const std::string& label)
{
    auto* image = new GUIImage();
    image->backgroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
    image->scaleMode = 3; // fit
    image->imageAlignment = GUIAlignment{2, 2};
    AppendRow(*this, label, image)->SetHeight(kImageRowHeight);
    image->release();
    return image;
}

GUIColorChooser* GUIView::AddColorChooserRow(const std::string& label)
{
    return AppendSingle(*this, label, new GUIColorChooser());
}

GUICheckbox* GUIView::AddCheckboxRow(const std::string& label)
{
    return AppendSingle(*this, label, MakeCheckbox());
}

GUIPopup* GUIView::AddPopupRow(const std::string& label, const std::vector<std::string>& items)
{
    return AppendSingle(*this, label, MakePopup(items));
}

std::array<GUILabel*, 2> GUIView::AddLabelPairRow(const std::string& label)
{
    return AppendRowOf<GUILabel, 2>(*this, label, [](std::size_t i) {
        auto* text = new GUILabel(Placeholder(i));
        text->textAlignment = GUIAlignment{3, 2};
        return text;
    });
}

std::array<GUITextField*, 2> GUIView::AddTextFieldPairRow(const std::string& label)
{
    return AppendRowOf<GUITextField, 2>(*this, label, [](std::size_t i) { return MakeField(Placeholder(i)); });
}

std::array<GUITextField*, 3> GUIView::AddTextFieldTripleRow(const std::string& label)
{
    return AppendRowOf<GUITextField, 3>(*this, label, [](std::size_t i) { return MakeField(Placeholder(i)); });
}

std::array<GUITextField*, 4> GUIView::AddTextFieldQuadRow(const std::string& label)
{
    return AppendRowOf<GUITextField, 4>(*this, label, [](std::size_t i) { return MakeField(Placeholder(i)); });
}

std::array<GUICheckbox*, 2> GUIView::AddCheckboxPairRow(const std::string& label, const std::string& caption1,
                                                        const std::string& caption2)
{
    // i = 0 gets caption1 and i = 1 caption2.
    return AppendRowOf<GUICheckbox, 2>(*this, label, [&](std::size_t i) {
        GUICheckbox* checkbox = MakeCheckbox();
        checkbox->text = i == 0 ? caption1 : caption2;
        return checkbox;
    });
}

std::array<GUIPopup*, 2> GUIView::AddPopupPairRow(const std::string& label, const std::vector<std::string>& items)
{
    // Both popups get the same item list.
    return AppendRowOf<GUIPopup, 2>(*this, label, [&](std::size_t) { return MakePopup(items); });
}

// ---- Access by caption ----

void GUIView::RemovePropertyRow(const std::string& label)
{
    // One row per call; with duplicate captions only the one found first is removed.
    if (GUIView* row = FindView(label))
        RemoveView(row);
}

void GUIView::SetPropertyRowLabel(const std::string& label, const std::string& text)
{
    if (auto* caption = FindRowWidget<GUILabel>(*this, label, "label", "SetPropertyRowLabel"))
        caption->SetText(text);
}

void GUIView::SetPropertyRowSliderValue(const std::string& label, float value)
{
    if (auto* slider = FindRowWidget<GUISlider>(*this, label, "value", "SetPropertyRowSliderValue"))
        slider->SetValue(value);
}

void GUIView::SetPropertyRowSliderInputValue(const std::string& label, float value)
{
    if (auto* input = FindRowWidget<GUISliderInput>(*this, label, "value", "SetPropertyRowSliderInputValue"))
        input->SetValue(value);
}

void GUIView::SetPropertyRowTexture(const std::string& label, Texture* texture)
{
    if (auto* image = FindRowWidget<GUIImage>(*this, label, "value", "SetPropertyRowTexture"))
        image->SetTexture(texture);
}

void GUIView::SetPropertyRowColor(const std::string& label, const ColorRGBA& color)
{
    // Cast to GUIView, so any widget named value takes the color and no warning is logged.
    if (GUIView* view = FindRowWidget<GUIView>(*this, label, "value", "SetPropertyRowColor"))
        view->backgroundColor = color;
}

void GUIView::SetPropertyRowChecked(const std::string& label, bool checked)
{
    if (auto* checkbox = FindRowWidget<GUICheckbox>(*this, label, "value", "SetPropertyRowChecked"))
        checkbox->SetChecked(checked);
}

void GUIView::SetPropertyRowSelectedIndex(const std::string& label, int index)
{
    if (auto* popup = FindRowWidget<GUIPopup>(*this, label, "value", "SetPropertyRowSelectedIndex"))
        popup->SetSelectedIndex(index);
}

void GUIView::SetPropertyRowSelectedIndices(const std::string& label, int index1, int index2)
{
    // value and value2 are looked up separately; a missing one still lets the other be set.
    if (auto* first = FindRowWidget<GUIPopup>(*this, label, "value", "SetPropertyRowSelectedIndices"))
        first->SetSelectedIndex(index1);
    if (auto* second = FindRowWidget<GUIPopup>(*this, label, "value2", "SetPropertyRowSelectedIndices"))
        second->SetSelectedIndex(index2);
}

}
