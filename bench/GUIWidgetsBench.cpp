// A dense, unchanged panel of widgets: 2,000 labels of varied text, 200 buttons and 200 icons in
// rows of nested layouts. Each frame runs the layout pass and draws the tree into Graphics2D on
// the recording back end (no flush beyond those the capacities force); beside it the bare
// Graphics2D calls that draw the same rectangles, texts and icon shapes. The goal is a view
// frame within 1.5 times the bare one.
#include "RecordingRenderDevice.h"

#include "z_GUIButton.h"
#include "z_GUILabel.h"
#include "z_GUILayout.h"
#include "z_GUIStandardIcon.h"
#include "z_GUIView.h"
#include "z_Graphics2D.h"
#include "z_Graphics2DResources.h"
#include "z_RenderContext.h"
#include "z_Resources.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Ten groups of ten rows make 100 rows. At 20 labels, 2 buttons and 2 icons per row, that is 2,000
// labels, 200 buttons and 200 icons, or 2,400 leaf widgets in all.
constexpr int kWidgetGroups = 10;
constexpr int kRowsPerGroup = 10;
constexpr int kLabelsPerRow = 20;
constexpr int kButtonsPerRow = 2;
constexpr int kIconsPerRow = 2;
constexpr float kCellWidth = 60.0f;
constexpr float kRowHeight = 14.0f;
// BuildPanel walks these four with one counter that runs on across rows, so with two icons per row
// the rows alternate between the first pair and the second pair.
const int kIconTypes[] = {z::GUIStandardIcon::Type::CIRCLE_FILLED, z::GUIStandardIcon::Type::CHECK_MARK,
                          z::GUIStandardIcon::Type::TRIANGLE_DOWN, z::GUIStandardIcon::Type::TRIANGLE_RIGHT};

// Deleter for the root view: the tree is handed back through release() instead of delete.
struct Release
{
    void operator()(z::GUIView* view) const { view->release(); }
};

// The recording device, the shaders and a 1280 x 800 Graphics2D, released in order.
class WidgetScene
{
public:
    // Members are built in declaration order, so the guard exists before the device is made. The
    // shader library is loaded before the Graphics2D is constructed.
    WidgetScene()
    {
        device = quorbel::test::MakeRecordingDevice("GUIWIDGETSBENCH");
        context.reset(device->CreateRenderContext({}));
        z::Resources::GetInstance()->LoadShaderLibraryFromMemory(z::kFrameworkShaderLibrary,
                                                                 z::kFrameworkShaderLibrarySize);
        g = std::make_unique<z::Graphics2D>(1280, 800, 16384, 65536);
    }
    // The Graphics2D goes before the context it draws through, and both go before the shared
    // Graphics2D resources are released. The guard is declared first, so it is destroyed last.
    ~WidgetScene()
    {
        g.reset();
        context.reset();
        z::Graphics2DResources::ReleaseInstance();
    }

    // Keeps the recorded draws of capacity flushes from piling up across frames.
    void ClearRecords() { static_cast<quorbel::test::RecordingRenderContext*>(context.get())->draws.clear(); }

    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = nullptr;
    std::unique_ptr<z::RenderContext> context;
    std::unique_ptr<z::Graphics2D> g;
};

// The word is picked by i modulo 8 and the index is appended, so 9 gives "Pan 9" and 13 gives "Cue
// 12 13". The varying lengths give the labels different text widths.
std::string LabelText(int i)
{
    static const char* const words[] = {"Gain", "Pan", "Send A", "Mute", "Solo", "Cue 12", "Level", "Delay 3"};
    return std::string(words[i % 8]) + " " + std::to_string(i);
}

// Fixed size mode on both axes stops the layouts from stretching children, so the SetSize calls
// that follow each Add decide every cell. release() right after AddView leaves the parent as the
// only holder; the returned pointer is only for configuring the child straight away.
template <class View>
View* Add(z::GUIView* parent, View* child)
{
    child->SetSizeMode({z::GUISizeMode::FIXED, z::GUISizeMode::FIXED, 1.0f, 1.0f});
    parent->AddView(child);
    child->release();
    return child;
}

std::unique_ptr<z::GUIView, Release> BuildPanel()
{
    // The root colour matches DrawBare's background, so both benchmarks paint the same base.
    std::unique_ptr<z::GUIView, Release> root(new z::GUIView({0, 0, 1280, 800}, {0.1f, 0.1f, 0.1f, 1}));
    root->SetLayout(new z::GUILayoutVertical());
    int label = 0;
    int icon = 0;
    for (int group = 0; group < kWidgetGroups; ++group)
    {
        // Each column is ten rows of 14, so 140 tall, and the root stacks the columns vertically.
        auto* column = Add(root.get(), new z::GUIView({0, 0, 1280, kRowHeight * kRowsPerGroup}, {0, 0, 0, 0}));
        column->SetLayout(new z::GUILayoutVertical());
        for (int r = 0; r < kRowsPerGroup; ++r)
        {
            auto* row = Add(column, new z::GUIView({0, 0, 1280, kRowHeight}, {0, 0, 0, 0}));
            row->SetLayout(new z::GUILayoutHorizontal());
            for (int i = 0; i < kLabelsPerRow; ++i)
            {
                // The label counter keeps running across rows and groups, so each of the 2,000
                // labels gets its own text.
                auto* l = Add(row, new z::GUILabel(LabelText(label++)));
                l->SetSize(kCellWidth, kRowHeight);
            }
            for (int i = 0; i < kButtonsPerRow; ++i)
            {
                auto* b = Add(row, new z::GUIButton());
                b->SetSize(kCellWidth, kRowHeight);
                b->label->SetText(i == 0 ? "OK" : "Cancel");
            }
            for (int i = 0; i < kIconsPerRow; ++i)
            {
                auto* ic = Add(row, new z::GUIStandardIcon(kIconTypes[icon++ % 4]));
                ic->SetSize(kRowHeight, kRowHeight);
            }
        }
    }
    return root;
}

// What the bare version draws, taken from the laid-out tree once.
struct BareItem
{
    enum Kind
    {
        LABEL,
        BUTTON,
        ICON
    } kind;
    z::Rectangle<float> rect; // in root coordinates
    std::string text;
    int icon = 0;
};

// Depth first. A child that matches one of the three casts is recorded and not descended into;
// only plain views, which here are the columns and rows, are recursed. The button cast is tried
// first, and the first match wins.
void Collect(z::GUIView* view, std::vector<BareItem>& items)
{
    for (z::GUIView* child : view->children)
    {
        // Converting to root coordinates here lets DrawBare draw every item without a transform
        // stack.
        const glm::vec2 origin = child->ConvertToRoot({child->frame.x, child->frame.y});
        const z::Rectangle<float> rect(origin.x, origin.y, child->frame.w, child->frame.h);
        if (auto* b = dynamic_cast<z::GUIButton*>(child))
            items.push_back({BareItem::BUTTON, rect, b->label->GetText()});
        else if (auto* l = dynamic_cast<z::GUILabel*>(child))
            items.push_back({BareItem::LABEL, rect, l->GetText()});
        else if (auto* ic = dynamic_cast<z::GUIStandardIcon*>(child))
            items.push_back({BareItem::ICON, rect, {}, ic->type});
        else
            Collect(child, items);
    }
}

void DrawBare(z::Graphics2D& g, const std::vector<BareItem>& items)
{
    const z::ColorRGBA background(0.1f, 0.1f, 0.1f, 1);
    const z::ColorRGBA white(1, 1, 1, 1);
    const z::ColorRGBA gloss(1, 1, 1, 0.05f);
    const z::ColorRGBA clear(0, 0, 0, 0);
    g.FillRect({0, 0, 1280, 800}, background);
    for (const BareItem& item : items)
    {
        const z::Rectangle<float>& r = item.rect;
        // The text box is inset by 2 on both sides: a 60 x 14 cell at (x, y) gives a 56 x 14 box
        // at (x + 2, y).
        const z::Rectangle<float> text(r.x + 2, r.y, r.w - 4, r.h);
        switch (item.kind)
        {
        case BareItem::LABEL:
            g.FillRect(r, background);
            g.DrawTextInRect(text, 12, white, 1, 2, item.text, 1, 0);
            break;
        case BareItem::BUTTON:
            g.FillRect(r, background);
            // Same as the label case except for the fourth argument. The gradient that follows has
            // two corners at 5%-alpha white and two transparent.
            g.DrawTextInRect(text, 12, white, 2, 2, item.text, 1, 0);
            g.FillRectGradient(r, gloss, gloss, clear, clear);
            break;
        case BareItem::ICON:
        {
            // For a 14 x 14 icon, m is 14, giving a circle radius of 7 and a check-mark width of
            // 1.4.
            const float cx = r.x + r.w / 2, cy = r.y + r.h / 2, m = std::min(r.w, r.h);
            switch (item.icon)
            {
            case z::GUIStandardIcon::Type::CIRCLE_FILLED:
                g.FillCircle({cx, cy}, white, 0, 0, 0.5f * m);
                break;
            case z::GUIStandardIcon::Type::CHECK_MARK:
                g.DrawPolylineJoint({r.x, cy}, {cx, r.y + r.h}, {r.x + r.w, r.y}, white, 1, 0.1f * m, 1, 0);
                break;
            case z::GUIStandardIcon::Type::TRIANGLE_DOWN:
                g.FillTriangle({r.x, r.y}, {r.x + r.w, r.y}, {cx, r.y + r.h}, white);
                break;
            // TRIANGLE_RIGHT and any other type land here.
            default:
                g.FillTriangle({r.x, r.y}, {r.x + r.w, cy}, {r.x, r.y + r.h}, white);
                break;
            }
            break;
        }
        }
    }
}

void PanelOfViews(benchmark::State& state)
{
    WidgetScene scene;
    auto panel = BuildPanel();
    // The first frame lays out, measures every label and fills the atlas.
    panel->UpdateLayout();
    panel->Draw(*scene.g);
    // Reset so the warm-up frame's geometry is not carried into the first timed frame.
    scene.g->Reset();
    for (auto _ : state)
    {
        // Layout runs again every frame even though nothing changes, so its cost is part of the
        // view frame being compared.
        panel->UpdateLayout();
        panel->Draw(*scene.g);
        // Uses the vertex count so the draw work stays observable and is not optimised away.
        benchmark::DoNotOptimize(scene.g->GetVertexCount());
        scene.g->Reset();
        scene.ClearRecords();
    }
    // One item per frame, so items per second reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}

void SamePanelBare(benchmark::State& state)
{
    WidgetScene scene;
    auto panel = BuildPanel();
    panel->UpdateLayout();
    panel->Draw(*scene.g);
    scene.g->Reset();
    std::vector<BareItem> items;
    // Collected once, from the tree laid out by the warm-up frame, so the timed loop pays only for
    // the Graphics2D calls.
    Collect(panel.get(), items);
    for (auto _ : state)
    {
        DrawBare(*scene.g, items);
        benchmark::DoNotOptimize(scene.g->GetVertexCount());
        scene.g->Reset();
        scene.ClearRecords();
    }
    state.SetItemsProcessed(state.iterations());
}

}

BENCHMARK(PanelOfViews)->Unit(benchmark::kMillisecond);
BENCHMARK(SamePanelBare)->Unit(benchmark::kMillisecond);
