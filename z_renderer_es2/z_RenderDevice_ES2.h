#pragma once
// The OpenGL ES 2 back end: the program calls the probe once at start-up.

namespace z::es2
{

// True when GLFW can make a hidden OpenGL ES 2 window; the "ES2" factory is then registered.
bool CheckAndRegisterRenderDevice();

}
