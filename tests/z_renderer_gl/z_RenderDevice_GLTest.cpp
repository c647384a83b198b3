/*
 * Tests the GL device's registration probe, its Init log and properties, the making of render
 * contexts, and how contexts outlive the device. Channel builds the logger name
 * "z.<channel>.<object>" for one object's log, which LogCapture then catches. Several cases force
 * a failure by asking GLFW, through glfwWindowHint, for a stereo frame buffer that the server
 * cannot give.
 */
#include "z_RenderDevice_GLTest.h"

#include "z_Factory.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContext.h"

#include <algorithm>
#include <memory>

using quorbel::test::LogCapture;

namespace
{

std::string Channel(const char* object)
{
    return std::string("z.") + z::ZGL::member::kChannelName + "." + object;
}

}

// The second probe must keep the first factory and log the same pair of lines again.
TEST_F(PdrRenderDevice, ProbeRegistersOnceAndLogsEachCall)
{
    LogCapture log("z", Poco::Message::PRIO_INFORMATION);
    // The probe's lines go to the framework's "z" logger, under the member's channel name.
    const std::string prefix = std::string("z.") + z::ZGL::member::kChannelName + ".CheckAndRegisterRenderDevice...";

    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
    auto* first = z::FactoryBase<z::RenderDevice>::FindFactory(z::ZGL::member::kRegistryName);
    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());

    EXPECT_EQ(first, z::FactoryBase<z::RenderDevice>::FindFactory(z::ZGL::member::kRegistryName));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{prefix, prefix + " SUCCESS!", prefix, prefix + " SUCCESS!"}));
    // The probe leaves the calling thread's current context alone.
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
}

TEST_F(PdrRenderDevice, FailedProbeLogsOnlyItsFirstLineAndRegistersNothing)
{
    // A hard frame-buffer constraint that no configuration of the server meets.
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture log("z", Poco::Message::PRIO_INFORMATION);

    // A failed probe logs its opening line but no success line and leaves the registry without the
    // name.
    EXPECT_FALSE(z::ZGL::CheckAndRegisterRenderDevice());

    EXPECT_FALSE(z::RenderDevice::IsRegistered(z::ZGL::member::kRegistryName));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PdrRenderDevice, InitLogsVersionsAndEveryCapability)
{
    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
    LogCapture log(Channel("PdrRenderDevice"), Poco::Message::PRIO_DEBUG);
    ASSERT_NE(MakeDevice(), nullptr);
    // ThisMember gives the versions the member should report, and its shading value is optional.
    const quorbel::test::MesaMember expected = quorbel::test::ThisMember();
    const std::vector<std::string> lines = log.Lines();
    const auto has = [&lines](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };

    EXPECT_TRUE(has("Parsed version: " + std::to_string(expected.major) + "." + std::to_string(expected.minor)));
    // Without a shading version the device sets no "shadingversion" property, rather than logging
    // a parsed value.
    if (expected.shading)
    {
        EXPECT_TRUE(has("Parsed shadingLanguageVersion: " + std::to_string(*expected.shading)));
    }
    else
    {
        EXPECT_EQ(device->properties.count("shadingversion"), 0u);
    }
    EXPECT_EQ(device->GetIntProperty("majorversion", -1), expected.major);
    EXPECT_EQ(device->GetIntProperty("minorversion", -1), expected.minor);
    EXPECT_EQ(device->properties["api"].toString(), quorbel::test::IsES() ? "ES" : "GL");
    // The window property holds the first context's GLFW window pointer as an integer.
    EXPECT_EQ(device->properties["window"].convert<Poco::Int64>(),
              reinterpret_cast<std::intptr_t>(device->GetFirstContext()->window));
    EXPECT_FALSE(device->GetInformation("RENDERER").empty());
    // The header for ES extensions appears only on ES members.
    EXPECT_EQ(has("OpenGL ES Extensions:"), quorbel::test::IsES());

    // One line per capability but the framebuffer flag.
    const auto capabilityLines = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        // Capability lines pad the name so ": " sits at column 31, and the length test requires a
        // value after it; 32 such lines are expected.
        return line.size() > 33 && line.compare(31, 2, ": ") == 0;
    });
    EXPECT_EQ(capabilityLines, 32);
    // A prefix test: rfind from position 0 can only match at the start.
    EXPECT_EQ(lines.front().rfind("CONSTRUCT: ID[", 0), 0u);
    EXPECT_EQ(lines.back(), "Init... DONE!");
    EXPECT_TRUE(device->capabilities.FRAMEBUFFER_OBJECT);
    EXPECT_GT(device->capabilities.MAX_TEXTURE_UNITS, 0);
    if (quorbel::test::IsES())
    {
        // On ES the total texture units must equal the fragment stage's units.
        EXPECT_EQ(device->capabilities.MAX_TEXTURE_UNITS, device->capabilities.MAX_TEXTURE_UNITS_FRAGMENT);
    }
}

TEST_F(PdrRenderDevice, CreateRenderContextPublishesItsWindowAndJoinsTheList)
{
    ASSERT_NE(MakeDevice(), nullptr);
    // The new context gets its own window, becomes current on this thread, keeps its depth option
    // and joins the device's context list.
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({{"depth", 24}}));
    ASSERT_NE(context, nullptr);

    auto* window = reinterpret_cast<GLFWwindow*>(context->properties["window"].convert<Poco::Int64>());
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window, device->GetFirstContext()->window);
    EXPECT_EQ(glfwGetCurrentContext(), window);
    EXPECT_EQ(z::RenderContext::GetCurrent(), context.get());
    EXPECT_EQ(context->options["depth"].convert<int>(), 24);
    EXPECT_EQ(device->contexts, std::list<z::RenderContext*>{context.get()});

    // Destroying the context takes it off the list and clears the current context.
    context.reset();
    EXPECT_TRUE(device->contexts.empty());
    EXPECT_EQ(z::RenderContext::GetCurrent(), nullptr);
}

TEST_F(PdrRenderDevice, CreateRenderContextFailsCleanlyWithoutAWindow)
{
    ASSERT_NE(MakeDevice(), nullptr);
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture log(Channel("PdrRenderDevice"), Poco::Message::PRIO_ERROR);

    // With the stereo hint no window can be made, so the call returns null and nothing joins the
    // list.
    EXPECT_EQ(device->CreateRenderContext({}), nullptr);

    EXPECT_TRUE(device->contexts.empty());
    EXPECT_TRUE(log.Contains("CreateRenderContext failed"));
}

TEST_F(PdrRenderDevice, CreateFailsWithoutAFirstContextAndGetInstanceGoesOn)
{
    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture deviceLog(Channel("PdrRenderDevice"), Poco::Message::PRIO_DEBUG);
    LogCapture frameworkLog("z", Poco::Message::PRIO_ERROR);
    const std::vector<std::string> savedNames = z::RenderDevice::PreferredNames;
    // The GL name is tried before "bogus", and the saved list is restored right after the call so
    // later tests see the usual order.
    z::RenderDevice::PreferredNames = {z::ZGL::member::kRegistryName, "bogus"};

    z::RenderDevice* made = z::RenderDevice::GetInstance(true);
    z::RenderDevice::PreferredNames = savedNames;

    // No first context can be made, so Init never finishes, no device is returned, and the
    // framework logs an error naming the GL entry.
    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(deviceLog.Contains("Init... DONE!"));
    EXPECT_TRUE(frameworkLog.Contains(z::ZGL::member::kRegistryName));
}

TEST_F(PdrRenderDevice, ContextsOutliveTheirDeviceDetached)
{
    ASSERT_NE(MakeDevice(), nullptr);
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({}));
    ASSERT_NE(context, nullptr);

    z::RenderDevice::ReleaseInstance();
    // The fixture's pointer is cleared because the instance it named has been released.
    device = nullptr;

    // The context stays alive but no longer points at a device.
    EXPECT_EQ(context->device, nullptr);
    context.reset();
}
