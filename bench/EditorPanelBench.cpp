// The editor's inspector on a 2,500-control document (equal shares of BUTTON, LABEL, TEXT, FADER,
// XY, RADIAL, ENCODER, RADAR and RADIO on a 40-column grid) on the recording back end, for the
// CPU cost of building geometry and refreshing views: the player's full draw of the document at
// scale 1, the navigator's per-frame draw of its miniature, and one panel Update after a
// selection change and after an undo step. Goals: navigator at most half the player's draw; one
// Update within one player frame.
#include "BVControl.h"
#include "BVDocument.h"
#include "BVEditorDocumentView.h"
#include "BVEditorPanel.h"
#include "BVEditorPanelNavigator.h"
#include "BVEditorView.h"
#include "BVRenderer.h"
#include "Brev.h"
#include "EditorTabs.h"
#include "RecordingDrawing.h"

#include "z_Graphics2D.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int kPanelControls = 2500;

const BVControlType::Type kPanelMix[] = {BVControlType::BUTTON,  BVControlType::LABEL, BVControlType::TEXT,
                                         BVControlType::FADER,   BVControlType::XY,    BVControlType::RADIAL,
                                         BVControlType::ENCODER, BVControlType::RADAR, BVControlType::RADIO};

// The document made current with a document view on the editor view; put back afterwards.
struct PanelScene
{
    PanelScene()
    {
        document = new BVDocument();
        document->SetSize(40.0f * 60.0f, 63.0f * 60.0f);
        for (int i = 0; i < kPanelControls; ++i)
        {
            Poco::AutoPtr<BVControl> control(
                new BVControl(kPanelMix[i % 9],
                              z::Rectangle<float>(static_cast<float>(i % 40) * 60.0f,
                                                  static_cast<float>(i / 40) * 60.0f, 50.0f, 50.0f),
                              z::ColorRGBA(0.2f, 0.5f, 0.8f, 1.0f)));
            document->root->AddChild(control);
        }
        Brev::SetDocument(document);
        view = quorbel::test::OpenEditorTab(document);
    }
    ~PanelScene()
    {
        view = nullptr;
        quorbel::test::CloseEditorTabs();
        Brev::SetDocument(Poco::AutoPtr<BVDocument>());
    }

    Poco::AutoPtr<BVDocument> document;
    Poco::AutoPtr<BVEditorDocumentView> view;
};

void PlayerFullDraw(benchmark::State& state)
{
    PanelScene scene;
    quorbel::bench::RecordingDrawing drawing("PANELBENCH");
    BVRenderer* renderer = BVRenderer::GetInstance();
    for (auto _ : state)
    {
        renderer->DrawControls(scene.document->root->GetChildren(), *drawing.g, glm::vec2(0.0f, 0.0f),
                               z::Rectangle<float>(), 1.0f);
        drawing.g->Flush();
    }
}

void NavigatorDraw(benchmark::State& state)
{
    PanelScene scene;
    quorbel::bench::RecordingDrawing drawing("PANELBENCH");
    Poco::AutoPtr<BVEditorPanelNavigator> navigator(new BVEditorPanelNavigator(quorbel::test::EditorHost()));
    navigator->SetFrame({0.0f, 0.0f, 250.0f, 200.0f});
    for (auto _ : state)
    {
        navigator->Draw(*drawing.g);
        drawing.g->Flush();
    }
}

void PanelUpdateAfterSelection(benchmark::State& state)
{
    PanelScene scene;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(quorbel::test::EditorHost()));
    const auto& controls = scene.document->root->GetChildren();
    std::size_t i = 0;
    for (auto _ : state)
    {
        // The selection's change event runs the panel's Update.
        scene.document->selection.Clear();
        scene.document->selection.AddAll({controls[i++ % controls.size()]});
    }
}

void PanelUpdateAfterUndo(benchmark::State& state)
{
    PanelScene scene;
    Poco::AutoPtr<BVEditorPanel> panel(new BVEditorPanel(quorbel::test::EditorHost()));
    scene.document->selection.AddAll({scene.document->root->GetChildren().front()});
    bool visible = false;
    for (auto _ : state)
    {
        // Each edit is one step whose undo-manager event runs the panel's Update.
        scene.view->SetPropertyBool(scene.document->selection, "visible", visible);
        visible = !visible;
    }
}

}

BENCHMARK(PlayerFullDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(NavigatorDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(PanelUpdateAfterSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(PanelUpdateAfterUndo)->Unit(benchmark::kMillisecond);
