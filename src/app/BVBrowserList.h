#pragma once
namespace z
{
class GUIView;
}

// The editor's in-window browsers share one frame: a grey pane filled by a scrolling list of
// rows. Lays out the browser so and returns the list, which the scroll panel owns.
z::GUIView* MakeBrowserList(z::GUIView& browser);
