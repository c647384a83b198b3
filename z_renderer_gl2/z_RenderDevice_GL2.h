#pragma once
// The OpenGL 2.1 back end: the program calls the probe once at start-up.

namespace z::gl2
{

// True when GLFW can make a hidden OpenGL 2.1 window; the "GL2" factory is then registered.
bool CheckAndRegisterRenderDevice();

}
