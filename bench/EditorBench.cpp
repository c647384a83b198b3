// The editor on a 1,000-control document, each measure beside its floor in the same run:
// - delete, undo and redo of all 1,000 controls selected, with the editor view's toolbar and
//   the editor panel listening, beside the same tree changes made with RemoveChild/InsertChild
//   (goal: within 3x);
// - a paste of 1,000 controls whose local messages target each other, beside inserting 1,000
//   such copies made in advance (goal: within 3x);
// - one canvas frame (grid dots, 100 selected, rulers) beside the player's draw of the same
//   controls, both on the recording back end, so CPU cost only (goal: within 2x).
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorControlSurfaceView.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanel.h"
#include "BVEditorView.h"
#include "BVLocalMessageDesc.h"
#include "BVRenderer.h"
#include "Brev.h"
#include "EditorTabs.h"
#include "RecordingDrawing.h"

#include "z_Config.h"
#include "z_Graphics2D.h"
#include "z_NotificationQueue.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

constexpr int kControls = 1000;
using Node = Poco::AutoPtr<BVControl>;

const BVControlType::Type kMix[] = {BVControlType::BUTTON, BVControlType::LABEL, BVControlType::FADER,
                                    BVControlType::RADIAL, BVControlType::XY,    BVControlType::BOX};

Node MakeControl(int i)
{
    return Node(new BVControl(
        kMix[i % 6],
        z::Rectangle<float>(static_cast<float>(i % 40) * 60.0f, static_cast<float>(i / 40) * 60.0f, 50.0f, 50.0f),
        z::ColorRGBA(0.2f, 0.5f, 0.8f, 1.0f)));
}

// 1,000 controls, each with a local message to the next one, in a current document with an
// editor tab (toolbar and canvas) and the editor panel listening.
struct Scene
{
    Scene()
    {
        document = new BVDocument();
        document->SetSize(40.0f * 60.0f, 25.0f * 60.0f);
        for (int i = 0; i < kControls; ++i)
            document->root->AddChild(MakeControl(i));
        const std::vector<Node> children = document->root->GetChildren();
        for (int i = 0; i < kControls; ++i)
        {
            Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
            Node target = children[std::size_t((i + 1) % kControls)];
            local->SetTarget(target.get());
            Node source = children[std::size_t(i)];
            source->GetLocalMessages().push_back(local);
        }
        Brev::SetDocument(document);
        view = quorbel::test::OpenEditorTab(document);
        panel = new BVEditorPanel(quorbel::test::EditorHost());
    }
    ~Scene()
    {
        panel = nullptr;
        view = nullptr;
        quorbel::test::CloseEditorTabs();
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
    }

    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> view;
    Poco::AutoPtr<BVEditorPanel> panel;
};

void EditorDeleteUndoRedo(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
    {
        scene.view->SelectAll();
        scene.view->DeleteSelection();
        scene.view->Undo();
        scene.view->Redo();
        // Back to the start for the next round; not part of the measure's three steps.
        state.PauseTiming();
        scene.view->Undo();
        state.ResumeTiming();
    }
    if (scene.document->root->GetChildren().size() != std::size_t(kControls))
        state.SkipWithError("the controls did not come back");
}

void PlainRemoveInsertRemove(benchmark::State& state)
{
    Scene scene;
    BVControl& root = *scene.document->root;
    for (auto _ : state)
    {
        const std::vector<Node> children = root.GetChildren();
        for (const Node& child : children)
            root.RemoveChild(child);
        for (std::size_t i = 0; i < children.size(); ++i)
            root.InsertChild(children[i], i);
        for (const Node& child : children)
            root.RemoveChild(child);
        state.PauseTiming();
        for (std::size_t i = 0; i < children.size(); ++i)
            root.InsertChild(children[i], i);
        state.ResumeTiming();
    }
}

void EditorPasteLinked(benchmark::State& state)
{
    Scene scene;
    scene.view->SelectAll();
    scene.view->CopyControls();
    for (auto _ : state)
    {
        scene.view->PasteControls();
        state.PauseTiming();
        if (scene.document->root->GetChildren().size() != std::size_t(2 * kControls))
            state.SkipWithError("the paste did not add the controls");
        scene.view->Undo();
        state.ResumeTiming();
    }
}

void PlainInsertLinked(benchmark::State& state)
{
    Scene scene;
    BVControl& root = *scene.document->root;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<Node> copies;
        for (int i = 0; i < kControls; ++i)
            copies.push_back(MakeControl(i));
        for (int i = 0; i < kControls; ++i)
        {
            Poco::AutoPtr<BVLocalMessageDesc> local(new BVLocalMessageDesc);
            local->SetTarget(copies[std::size_t((i + 1) % kControls)].get());
            copies[std::size_t(i)]->GetLocalMessages().push_back(local);
        }
        state.ResumeTiming();
        for (const Node& copy : copies)
            root.InsertChild(copy, root.GetChildren().size());
        state.PauseTiming();
        for (const Node& copy : copies)
            root.RemoveChild(copy);
        state.ResumeTiming();
    }
}

void EditorCanvasFrame(benchmark::State& state)
{
    z::Config& config = Brev::GetConfig();
    config.Set<bool>("editor.grid", true);
    config.Set<int>("editor.grid.style", 0);
    config.Set<int>("editor.grid.step", 20);
    config.Set<bool>("editor.rulers", true);
    Brev::GetNotificationQueue().Dispatch();
    Scene scene;
    quorbel::bench::RecordingDrawing drawing("EDITORBENCH");
    const auto& children = scene.document->root->GetChildren();
    std::vector<Node> selected(children.begin(), children.begin() + 100);
    scene.document->selection.AddAll(selected);
    BVEditorControlSurfaceView* canvas = scene.view->GetCanvas();
    canvas->SetSize(1280.0f, 800.0f);
    canvas->UpdateScroll();
    // The first frame puts the ruler's glyphs into the atlas; the recording back end copies the
    // whole atlas at each upload, which is no cost of the canvas.
    canvas->Draw(*drawing.g);
    drawing.g->Flush();
    for (auto _ : state)
    {
        canvas->Draw(*drawing.g);
        drawing.g->Flush();
    }
}

void PlayerDrawSameDocument(benchmark::State& state)
{
    Scene scene;
    quorbel::bench::RecordingDrawing drawing("EDITORBENCH");
    BVRenderer* renderer = BVRenderer::GetInstance();
    renderer->DrawControls(scene.document->root->GetChildren(), *drawing.g, glm::vec2(0.0f, 0.0f),
                           z::Rectangle<float>(), 1.0f);
    drawing.g->Flush();
    for (auto _ : state)
    {
        renderer->DrawControls(scene.document->root->GetChildren(), *drawing.g, glm::vec2(0.0f, 0.0f),
                               z::Rectangle<float>(), 1.0f);
        drawing.g->Flush();
    }
}

}

BENCHMARK(EditorDeleteUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRemoveInsertRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorPasteLinked)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainInsertLinked)->Unit(benchmark::kMillisecond);
BENCHMARK(EditorCanvasFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(PlayerDrawSameDocument)->Unit(benchmark::kMillisecond);
