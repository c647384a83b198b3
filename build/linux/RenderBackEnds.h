#pragma once

namespace quorbel
{

// Probes the four GL back ends in the order ES2, ES3, GL2, GL3 and registers those the
// machine can run. Once, after GLFW is initialised (the application object's constructor)
// and before the framework is initialised; main thread.
void ProbeRenderBackEnds();

}
