#pragma once

namespace quorbel::test
{

// Starts one Xvfb for this test process (on the first call) and points DISPLAY at it, so
// tests that open windows or call glfwInit never depend on a display being there. The server
// is stopped when the process exits, and ends with it when the process dies instead (a crash
// must not leave a server holding the test runner's output pipe).
void RequirePrivateXServer();

// The server's process id; 0 before RequirePrivateXServer.
int PrivateXServerProcessID();

}
