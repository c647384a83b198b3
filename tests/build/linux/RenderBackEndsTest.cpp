/*
 * Checks that probing the render back ends tries ES2, ES3, GL2 and then GL3, logging a start line
 * and a success line for each. It then checks that choosing a device walks the preferred-name list
 * and skips a name that nothing registered. The test needs a private X server and an initialised
 * GLFW, and it releases the device before ending GLFW.
 */
#include "RenderBackEnds.h"
#include "LogCapture.h"
#include "PrivateXServer.h"
#include "z_RenderDevice.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

TEST(RenderBackEnds, ProbesInOrderAndThePreferredRegisteredNameWins)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable(); // Mesa keeps allocations until the process ends
#endif
    quorbel::test::RequirePrivateXServer();
    ASSERT_EQ(glfwInit(), GLFW_TRUE);
    quorbel::test::LogCapture log("z", Poco::Message::PRIO_INFORMATION);

    quorbel::ProbeRenderBackEnds();

    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "z.es2.CheckAndRegisterRenderDevice...", "z.es2.CheckAndRegisterRenderDevice... SUCCESS!",
                  "z.es3.CheckAndRegisterRenderDevice...", "z.es3.CheckAndRegisterRenderDevice... SUCCESS!",
                  "z.gl2.CheckAndRegisterRenderDevice...", "z.gl2.CheckAndRegisterRenderDevice... SUCCESS!",
                  "z.gl3.CheckAndRegisterRenderDevice...", "z.gl3.CheckAndRegisterRenderDevice... SUCCESS!"}));
    const std::vector<std::string> saved = z::RenderDevice::PreferredNames;
    // "bogus" names no registered back end, so the choice must skip it and land on GL3.
    z::RenderDevice::PreferredNames = {"bogus", "GL3", "GL2", "ES3", "ES2"};
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    // The list is restored before the assertions, because a failing ASSERT returns at once and
    // would otherwise leave the shared list changed for later tests.
    z::RenderDevice::PreferredNames = saved;
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetName(), "GL3");
    EXPECT_EQ(device->GetIntProperty("shadingversion", 0), 450);

    z::RenderDevice::ReleaseInstance();
    glfwTerminate();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}
