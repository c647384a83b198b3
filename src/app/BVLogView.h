#pragma once
#include "z_GUIView.h"

// Stand-in until the real log view lands: an empty dark pane where the logs will be shown.
class BVLogView : public z::GUIView
{
public:
    BVLogView() { backgroundColor = z::ColorRGBA(0.05f, 0.05f, 0.05f, 1.0f); }
};
