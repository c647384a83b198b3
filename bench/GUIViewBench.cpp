// CPU cost of one frame of an unchanged tree of 5,000 views (layout pass and drawing into a
// Graphics2D, flushed into a context that draws nothing), beside the bare Graphics2D calls that
// draw the same shapes in the same run. Goal: the tree costs at most 1.5 times the bare calls.
#include "z_GUILayout.h"
#include "z_GUIView.h"
#include "z_Graphics2D.h"
#include "z_RenderContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kPanels = 50;
constexpr int kCellsPerPanel = 99; // 50 panels of 99 cells and the root: 5,000 views

// A context that takes every call and draws nothing, so Flush costs only the CPU side.
class NullRenderContext : public z::RenderContext
{
public:
    NullRenderContext() : RenderContext(nullptr, Options{}) {}

    void BindVertexBuffer(z::VertexBuffer*) override {}
    void BindIndexBuffer(z::IndexBuffer*) override {}
    void UpdateTexture(z::TextureResource*, int, int, int, int, int, int, const void*) override {}
    void UpdateTextureRegion(z::TextureResource*, int, int, int, int, int, int, const void*) override {}
    void Present() override {}
    void Draw(int, int, int, const z::DrawState&, int) override {}
    void Clear(const z::ClearState&) override {}
};

struct ViewScene
{
    ViewScene()
    {
        z::RenderContext::SetCurrent(&context);
        graphics = std::make_unique<z::Graphics2D>(1920, 1080, 16384, 65536);
        root = new z::GUIView(z::Rectangle<float>(0.0f, 0.0f, 1920.0f, 1080.0f), z::ColorRGBA(0.1f, 0.1f, 0.1f, 1.0f));
        auto* rows = new z::GUILayoutGrid();
        rows->SetColumns(10);
        rows->SetRowHeight(200.0f);
        root->SetLayout(rows);
        for (int p = 0; p < kPanels; ++p)
        {
            auto* panel = new z::GUIView(z::Rectangle<float>(), z::ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f));
            panel->SetFlag(z::GUIViewFlag::OUTLINE, true);
            auto* cells = new z::GUILayoutGrid();
            cells->SetColumns(9);
            cells->SetRowHeight(17.0f);
            panel->SetLayout(cells);
            for (int c = 0; c < kCellsPerPanel; ++c)
            {
                auto* cell = new z::GUIView(z::Rectangle<float>(), z::ColorRGBA(0.3f, 0.4f, 0.5f, 1.0f));
                panel->AddView(cell);
                cell->release();
            }
            root->AddView(panel);
            panel->release();
        }
        root->UpdateLayout();
        graphics->Reset();
        root->Draw(*graphics);
        graphics->Reset();
    }

    ~ViewScene()
    {
        root->release();
        graphics.reset();
        z::RenderContext::SetCurrent(nullptr);
    }

    NullRenderContext context;
    std::unique_ptr<z::Graphics2D> graphics;
    z::GUIView* root = nullptr;
};

// The fills and outlines the tree draws, in target coordinates.
struct BareShapes
{
    explicit BareShapes(const z::GUIView& root)
    {
        fills.push_back({root.frame, root.backgroundColor});
        for (const z::GUIView* panel : root.children)
        {
            const z::Rectangle<float> p = panel->frame;
            fills.push_back({p, panel->backgroundColor});
            for (const z::GUIView* cell : panel->children)
            {
                const z::Rectangle<float>& c = cell->frame;
                fills.push_back({z::Rectangle<float>(p.x + c.x, p.y + c.y, c.w, c.h), cell->backgroundColor});
            }
            outlines.push_back({p, panel->outlineColor});
        }
    }

    struct Shape
    {
        z::Rectangle<float> rect;
        z::ColorRGBA color;
    };
    std::vector<Shape> fills;
    std::vector<Shape> outlines;
};

void BM_ViewTreeFrame(benchmark::State& state)
{
    ViewScene scene;
    for (auto _ : state)
    {
        scene.graphics->Reset();
        scene.root->UpdateLayout();
        scene.root->Draw(*scene.graphics);
        scene.graphics->Flush();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kCellsPerPanel)));
}
BENCHMARK(BM_ViewTreeFrame)->Unit(benchmark::kMicrosecond);

void BM_BareGraphicsFrame(benchmark::State& state)
{
    ViewScene scene;
    const BareShapes shapes(*scene.root);
    for (auto _ : state)
    {
        scene.graphics->Reset();
        // Same order as the tree: a panel's fill, its cells, then its outline.
        scene.graphics->FillRect(shapes.fills[0].rect, shapes.fills[0].color);
        std::size_t fill = 1;
        for (const BareShapes::Shape& outline : shapes.outlines)
        {
            for (int i = 0; i <= kCellsPerPanel; ++i, ++fill)
                scene.graphics->FillRect(shapes.fills[fill].rect, shapes.fills[fill].color);
            scene.graphics->StrokeRect(outline.rect, outline.color, 1.0f);
        }
        scene.graphics->Flush();
    }
    state.SetItemsProcessed(state.iterations() * (1 + kPanels * (1 + kCellsPerPanel)));
}
BENCHMARK(BM_BareGraphicsFrame)->Unit(benchmark::kMicrosecond);

}
