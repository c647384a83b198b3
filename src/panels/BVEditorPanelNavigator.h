#pragma once
#include "z_GUIView.h"

class BVPanelHost;

// The "Navigator" section: a miniature of the container being edited with the part the editor
// canvas shows outlined and the rest shaded; a press or drag scrolls the canvas there. Reads the
// current document and the canvas on every draw and keeps only what the last draw placed.
// Built once by the editor panel; main thread only.
class BVEditorPanelNavigator : public z::GUIView
{
public:
    explicit BVEditorPanelNavigator(BVPanelHost& host);
    ~BVEditorPanelNavigator() override = default;

    void OnPointers(const std::vector<z::Pointer>& pointers) override;
    void DrawContent(z::Graphics2D& graphics) override;

    // In the navigator's own coordinates, as the last draw placed them.
    z::Rectangle<float> GetMiniature() const { return {miniX, miniY, miniW, miniH}; }
    // Relative to the miniature's top left corner.
    z::Rectangle<float> GetViewRect() const { return {viewX, viewY, viewW, viewH}; }

private:
    void ForgetPlacement();

    float miniX = 0.0f;
    float miniY = 0.0f;
    float miniW = 0.0f;
    float miniH = 0.0f;
    float viewX = 0.0f;
    float viewY = 0.0f;
    float viewW = 0.0f;
    float viewH = 0.0f;
    // The editor showing the section: the canvas of its selected tab is the one shown and scrolled.
    BVPanelHost& host;
};
