#pragma once
#include "z_GUIView.h"

namespace z
{

class GUILabel;

// A titled group box: a title row (header, holding the title label "Section") above a rounded
// grey content box into which owners put their views; the height follows the content. Draws
// nothing of its own. Owned by its parent like every view; main thread only.
class GUISection : public GUIView
{
public:
    GUISection();
    ~GUISection() override;

    // Owned by the view tree. Views added to the header follow the title.
    GUIView* header = nullptr;
    GUILabel* title = nullptr;
    // Stacks its views 10 apart, 10 inside its edges.
    GUIView* content = nullptr;
};

}
