#pragma once
// The OpenGL 3.2+ core back end: the program calls the probe once at start-up.

namespace z::gl3
{

// True when GLFW can make a hidden 3.2 core window; the "GL3" factory is then registered.
bool CheckAndRegisterRenderDevice();

}
