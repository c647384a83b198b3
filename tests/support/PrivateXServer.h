#pragma once

namespace quorbel::test
{

// Starts one Xvfb for this test process (on the first call) and points DISPLAY at it, so
// tests that open windows or call glfwInit never depend on a display being there. The server
// is stopped when the process exits.
void RequirePrivateXServer();

}
