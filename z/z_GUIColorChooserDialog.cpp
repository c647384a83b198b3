/*
 * Implements the colour editor: a hue and lightness area above four rows for red, green, blue and
 * alpha, each with a slider and a 0 to 255 number field, and a hexadecimal row. All controls edit
 * the single color member. Each edit path (area pick, slider, number field, hex field) writes
 * color, calls UpdateControls to rewrite every control from it, and then notifies changed. Pointer
 * handling keeps a drag state that hides the cursor from press until release, cancel or removal,
 * and DrawContent paints the colour space with a marker during a drag. The rows named "editAlpha"
 * and "editHex" can be found by name and hidden.
 */
#include "z_GUIColorChooserDialog.h"

#include "z_Display.h"
#include "z_EventHandler.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUISlider.h"
#include "z_GUITextField.h"
#include "z_Graphics2D.h"

#include <Poco/NumberFormatter.h>
#include <Poco/NumberParser.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace z
{

namespace
{

constexpr float kPi = 3.14159265358979323846f;
constexpr float kChannelRowHeight = 20.0f;
constexpr float kChannelCaptionWidth = 15.0f;
constexpr float kFieldWidth = 35.0f;
// The cursor is hidden while a pick follows the pointer: the marker shows where it is.
constexpr int kHiddenCursor = 0;

const ColorRGBA kNoColor(0.0f, 0.0f, 0.0f, 0.0f);

// round(255 x channel), halves away from zero, unclamped.
std::string ChannelText(float channel)
{
    // + 0.0 turns a negative zero into 0.
    return Poco::NumberFormatter::format(static_cast<double>(std::round(255.0f * channel)) + 0.0, 0);
}

float ClampChannel(float v)
{
    // NaN becomes 0 because std::clamp cannot order it; 1.4 becomes 1 and -0.2 becomes 0.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

GUIView* MakeRow(const std::string& caption)
{
    auto* row = new GUIView();
    row->backgroundColor = kNoColor;
    row->SetHeight(kChannelRowHeight);
    auto* layout = new GUILayoutHorizontal();
    layout->SetDefaultSizeMode(GUISizeMode{GUISizeMode::DEFAULT, GUISizeMode::FILL, 1.0f, 1.0f});
    layout->SetSpacing(3.0f, 0.0f);
    row->SetLayout(layout);

    auto* label = new GUILabel(caption);
    label->backgroundColor = kNoColor;
    label->SetWidth(kChannelCaptionWidth);
    row->AddView(label);
    // The row now holds only the caption; callers add the slider and field after it, left to
    // right.
    label->release();
    return row;
}

}

GUIColorChooserDialog::GUIColorChooserDialog()
{
    backgroundColor = ColorRGBA(0.3f, 0.3f, 0.3f, 1.0f);
    SetFlag(GUIViewFlag::GLOSS, true);
    SetFlag(GUIViewFlag::POINTER, true);
    SetFlag(GUIViewFlag::TAB_SCOPE, true);

    auto* column = new GUILayoutVertical();
    column->SetDefaultSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::DEFAULT, 1.0f, 1.0f});
    column->SetPadding(GUIMargins{5.0f, 5.0f, 5.0f, 5.0f});
    column->SetSpacing(0.0f, 5.0f);
    SetLayout(column);

    // An empty, transparent child whose frame only marks where DrawContent paints the colour space
    // and where presses pick.
    colorArea = new GUIView();
    colorArea->backgroundColor = kNoColor;
    colorArea->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    AddView(colorArea);
    colorArea->release();

    const EventHandler<GUIColorChooserDialog, VoidEventArg> sliderHandler(this,
                                                                          &GUIColorChooserDialog::OnSliderChanged);
    const EventHandler<GUIColorChooserDialog, VoidEventArg> fieldHandler(this,
                                                                         &GUIColorChooserDialog::OnFieldCommitted);
    const char* captions[4] = {"R", "G", "B", "A"};
    // Pointers to the member pointers let one loop fill all four slider and field members in R, G,
    // B, A order.
    GUISlider** sliders[4] = {&redSlider, &greenSlider, &blueSlider, &alphaSlider};
    GUITextField** fields[4] = {&redField, &greenField, &blueField, &alphaField};
    for (int i = 0; i < 4; ++i)
    {
        GUIView* row = MakeRow(captions[i]);

        auto* slider = new GUISlider();
        slider->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
        // All sliders share one handler and all fields share another; ChannelOf tells the senders
        // apart.
        slider->valueChangedEvent.AddHandler(sliderHandler);
        row->AddView(slider);
        slider->release();
        *sliders[i] = slider;

        auto* field = new GUITextField();
        field->SetWidth(kFieldWidth);
        field->SetTextAlignment(GUIAlignment{3, 2});
        field->selectAllOnFocus = true;
        field->SetText("255");
        field->changedEvent.AddHandler(fieldHandler);
        row->AddView(field);
        field->release();
        *fields[i] = field;

        // Only the alpha row gets a name, so SetAlphaVisible can find it; its slider starts at 1,
        // matching color's starting alpha.
        if (i == 3)
        {
            row->name = "editAlpha";
            slider->SetValue(1.0f);
        }
        AddView(row);
        row->release();
    }

    GUIView* hexRow = MakeRow("#");
    hexRow->name = "editHex";
    hexField = new GUITextField();
    hexField->SetSizeMode(GUISizeMode{GUISizeMode::FILL, GUISizeMode::FILL, 1.0f, 1.0f});
    hexField->SetHeight(kChannelRowHeight);
    hexField->SetTextAlignment(GUIAlignment{1, 2});
    hexField->selectAllOnFocus = true;
    // UpdateControls has not run yet, so this first text is the whole ToHexString of the starting
    // white.
    hexField->SetText(color.ToHexString());
    hexField->changedEvent.AddHandler(fieldHandler);
    hexRow->AddView(hexField);
    hexField->release();
    // Ends the hexadecimal field where the sliders end.
    auto* spacer = new GUIView();
    spacer->backgroundColor = kNoColor;
    spacer->SetWidth(kFieldWidth);
    hexRow->AddView(spacer);
    spacer->release();
    AddView(hexRow);
    hexRow->release();
}

GUIColorChooserDialog::~GUIColorChooserDialog()
{
    // Restores the hidden cursor if the dialog is destroyed during a drag, before EndDrag has run.
    if (cursorPushed)
        if (Display* display = Display::GetCurrent())
            display->PopCursor();
}

// ---- Colour ----

void GUIColorChooserDialog::SetColor(const ColorRGBA& value)
{
    color = value;
    UpdateControls();
}

void GUIColorChooserDialog::UpdateControls()
{
    // Every control is rewritten from color on each call, so the control that triggered an edit
    // also shows its normalised value: a typed "300" comes back as "255".
    const float channels[4] = {color.r, color.g, color.b, color.a};
    GUISlider* sliders[4] = {redSlider, greenSlider, blueSlider, alphaSlider};
    GUITextField* fields[4] = {redField, greenField, blueField, alphaField};
    for (int i = 0; i < 4; ++i)
    {
        sliders[i]->SetValue(channels[i]);
        fields[i]->SetText(ChannelText(channels[i]));
    }
    // Keeps the first 8 characters, or the first 6 when alpha is hidden.
    hexField->SetText(color.ToHexString().substr(0, alphaVisible ? 8 : 6));
}

void GUIColorChooserDialog::SetAlphaVisible(bool value)
{
    // An unchanged value returns early and touches no row.
    if (value == alphaVisible)
        return;
    alphaVisible = value;
    if (GUIView* row = FindView("editAlpha"))
        row->SetVisible(value);
}

void GUIColorChooserDialog::SetHexVisible(bool value)
{
    if (value == hexVisible)
        return;
    hexVisible = value;
    if (GUIView* row = FindView("editHex"))
        row->SetVisible(value);
}

ColorRGBA GUIColorChooserDialog::ColorAt(float u, float v, float alpha)
{
    // Hue in sectors of 60 degrees; the area spans u x 18 / pi of them, not a whole turn.
    const float g = u * 3.0f / kPi * 6.0f;
    // v runs from 0 at the top (lightness 1, chroma 0, white) to 1 at the bottom (lightness 0,
    // black); v = 0.5 gives lightness 0.5 and chroma 1.
    const float lightness = 1.0f - v;
    const float chroma = 1.0f - std::fabs(2.0f * lightness - 1.0f);
    const auto channel = [&](float offset) {
        const float h = g + offset;
        // Wraps h into [0, 6) and shifts it to [-3, 3); |x| - 1, clamped to [0, 1], is the hue
        // ramp. At u = 0, v = 0.5: red has h = 0, x = -3, base 1, channel 1; green has h = 4, x =
        // 1, base 0, channel 0; blue has h = 2, x = -1, channel 0. The result is pure red.
        const float x = h - 6.0f * std::floor(h / 6.0f) - 3.0f;
        const float base = std::clamp(std::fabs(x) - 1.0f, 0.0f, 1.0f);
        return (base - 0.5f) * chroma + lightness;
    };
    // Offsets 4 and 2 shift green and blue by four and two sectors against red.
    return ColorRGBA(channel(0.0f), channel(4.0f), channel(2.0f), alpha);
}

void GUIColorChooserDialog::PickAt(const glm::vec2& point)
{
    const Rectangle<float>& area = colorArea->frame;
    // An area without size has no position to map: its origin stands for all of it.
    markerU = area.w > 0.0f ? ClampChannel((point.x - area.x) / area.w) : 0.0f;
    markerV = area.h > 0.0f ? ClampChannel((point.y - area.y) / area.h) : 0.0f;
    // Alpha is kept; only hue and lightness come from the area.
    color = ColorAt(markerU, markerV, color.a);
    UpdateControls();
    changed.Notify(this, VoidEventArg());
}

// ---- Handlers of the parts ----

float* GUIColorChooserDialog::ChannelOf(const void* part)
{
    // Sliders and fields are matched by address, so any other sender maps to null.
    if (part == redSlider || part == redField)
        return &color.r;
    if (part == greenSlider || part == greenField)
        return &color.g;
    if (part == blueSlider || part == blueField)
        return &color.b;
    if (part == alphaSlider || part == alphaField)
        return &color.a;
    return nullptr;
}

bool GUIColorChooserDialog::OnSliderChanged(const void* sender, const VoidEventArg&)
{
    // An unknown sender changes no channel but still refreshes the controls and notifies changed.
    if (float* channel = ChannelOf(sender))
        *channel = static_cast<const GUISlider*>(sender)->GetValue();
    UpdateControls();
    changed.Notify(this, VoidEventArg());
    return true;
}

bool GUIColorChooserDialog::OnFieldCommitted(const void* sender, const VoidEventArg&)
{
    if (sender == hexField)
    {
        // Whatever FromHexString makes of the text replaces the whole colour, including alpha
        // unless the alpha row is hidden.
        color = ColorRGBA::FromHexString(hexField->GetText());
        if (!alphaVisible)
            color.a = 1.0f;
        UpdateControls();
        changed.Notify(this, VoidEventArg());
        return true;
    }
    float* channel = ChannelOf(sender);
    if (channel == nullptr)
        return true;
    auto* field = static_cast<GUITextField*>(const_cast<void*>(sender));
    int number = 0;
    // ',' is the thousands separator here, so "1,000" reads as 1000 and clamps to 255; negatives
    // and text that is not an integer fail.
    if (Poco::NumberParser::tryParse(field->GetText(), number, ',') && number >= 0)
    {
        *channel = static_cast<float>(std::min(number, 255)) / 255.0f;
        UpdateControls();
        changed.Notify(this, VoidEventArg());
    }
    else
    {
        // A rejected entry is replaced by the channel's current text, and nothing is notified.
        // When a value is accepted, 128 becomes 128 / 255, about 0.502.
        field->SetText(ChannelText(*channel));
    }
    return true;
}

// ---- Pointer ----

glm::vec2 GUIColorChooserDialog::Local(float x, float y) const
{
    // Converts to the dialog's own space by subtracting the frame origin; this is the space of
    // colorArea's frame and of DrawContent's translated drawing.
    const glm::vec2 p = ConvertFromRoot({x, y});
    return {p.x - frame.x, p.y - frame.y};
}

void GUIColorChooserDialog::OnPointerDown(int, float x, float y, int)
{
    // A second press during a drag is ignored.
    if (dragging)
        return;
    const glm::vec2 p = Local(x, y);
    const Rectangle<float>& area = colorArea->frame;
    // Edges count; presses elsewhere, such as on the rows below, start no pick.
    if (!(area.x <= p.x && p.x <= area.x + area.w && area.y <= p.y && p.y <= area.y + area.h))
        return;
    PickAt(p);
    dragging = true;
    // cursorPushed prevents a second push, so each push is matched by one pop, in EndDrag or in
    // the destructor.
    if (Display* display = Display::GetCurrent(); display && !cursorPushed)
    {
        display->PushCursor(kHiddenCursor);
        cursorPushed = true;
    }
}

void GUIColorChooserDialog::OnPointerMove(int, float x, float y, int)
{
    if (dragging)
        PickAt(Local(x, y));
}

void GUIColorChooserDialog::EndDrag()
{
    dragging = false;
    if (cursorPushed)
    {
        // Cleared before the pop; with no current display, the flag still clears and nothing is
        // popped.
        cursorPushed = false;
        if (Display* display = Display::GetCurrent())
            display->PopCursor();
    }
}

void GUIColorChooserDialog::OnPointerUp(int, float x, float y, int)
{
    if (!dragging)
        return;
    // The release point gives the final pick before the drag ends.
    PickAt(Local(x, y));
    EndDrag();
}

void GUIColorChooserDialog::OnPointerCancel(int, float, float, int)
{
    // A cancel ends the drag without a final pick, so the colour stays as the last move left it.
    if (dragging)
        EndDrag();
}

void GUIColorChooserDialog::OnRemoved()
{
    // A popup closed in the middle of a drag gets no release.
    if (dragging)
        EndDrag();
    // Fired on every removal from a parent, whatever caused it.
    closed.Notify(this, VoidEventArg());
}

// ---- Drawing ----

void GUIColorChooserDialog::DrawContent(Graphics2D& graphics)
{
    // Child frames are relative to the dialog, so drawing shifts to its origin before painting the
    // area and marker, then restores the translation.
    graphics.DrawShadow(frame, 2.0f);
    graphics.PushTranslation();
    graphics.Translate({frame.x, frame.y});
    const Rectangle<float>& area = colorArea->frame;
    graphics.DrawColorSpace(area);
    if (dragging)
    {
        // Shown only during a drag: a black disc of radius 6 x scale under a disc of radius 4 x
        // scale in the picked colour at full alpha.
        const glm::vec2 centre(area.x + markerU * area.w, area.y + markerV * area.h);
        graphics.FillCircle(centre, ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f), 0, 0, 6.0f * scale);
        graphics.FillCircle(centre, ColorRGBA(color.r, color.g, color.b, 1.0f), 0, 0, 4.0f * scale);
    }
    graphics.PopTranslation();
}

}
