#pragma once

namespace z
{

// The font id and size (points) that labels, menus, dialogs and text views take when they are
// built. The application sets them once at start-up, before it builds views; views already
// built keep what they read. Main thread.
extern int GUIDefaultFont;
extern int GUIDefaultFontSize;

}
