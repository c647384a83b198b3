#pragma once
#include <string>

// The window system's process-wide calls (GLFW, in z/native/z_WindowSystem_GLFW.cpp). Main thread
// only, as the window system requires.
namespace z
{

// False when no window system can be reached (no display).
bool InitWindowSystem();
// The window system's own words for the last failure, such as a failed InitWindowSystem; empty
// when it gave none.
std::string DescribeWindowSystemFailure();
void TerminateWindowSystem();
// Delivers the queued input and window events to the displays' callbacks.
void PollWindowSystemEvents();

// The clipboard through a window (the native handle a render context holds; may be null).
// GetWindowSystemClipboard is false when the clipboard holds no text.
bool GetWindowSystemClipboard(void* window, std::string& text);
void SetWindowSystemClipboard(void* window, const std::string& text);

}
