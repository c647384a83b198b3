#pragma once
// The OpenGL ES 3 back end: the program calls the probe once at start-up.

namespace z::es3
{

// True when GLFW can make a hidden OpenGL ES 3 window; the "ES3" factory is then registered.
bool CheckAndRegisterRenderDevice();

}
