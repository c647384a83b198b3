#include "GLTestSupport.h"

#include "z_Factory.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContext.h"

#include <algorithm>
#include <memory>

using quorbel::test::DeviceFixture;
using quorbel::test::GLFWSession;
using quorbel::test::LogCapture;

namespace
{

std::string Channel(const char* object)
{
    return std::string("z.") + z::ZGL::member::kChannelName + "." + object;
}

}

TEST(PdrRenderDevice, ProbeRegistersOnceAndLogsEachCall)
{
    GLFWSession session;
    ASSERT_TRUE(session.ok);
    LogCapture log("z", Poco::Message::PRIO_INFORMATION);
    const std::string prefix = std::string("z.") + z::ZGL::member::kChannelName + ".CheckAndRegisterRenderDevice...";

    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
    auto* first = z::FactoryBase<z::RenderDevice>::FindFactory(z::ZGL::member::kRegistryName);
    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());

    EXPECT_EQ(first, z::FactoryBase<z::RenderDevice>::FindFactory(z::ZGL::member::kRegistryName));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{prefix, prefix + " SUCCESS!", prefix, prefix + " SUCCESS!"}));
}

TEST(PdrRenderDevice, FailedProbeLogsOnlyItsFirstLineAndRegistersNothing)
{
    GLFWSession session;
    ASSERT_TRUE(session.ok);
    // A hard frame-buffer constraint that no configuration of the server meets.
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture log("z", Poco::Message::PRIO_INFORMATION);

    EXPECT_FALSE(z::ZGL::CheckAndRegisterRenderDevice());

    EXPECT_FALSE(z::RenderDevice::IsRegistered(z::ZGL::member::kRegistryName));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DeviceFixture, InitLogsVersionsAndEveryCapability)
{
    z::RenderDevice::ReleaseInstance();
    LogCapture log(Channel("PdrRenderDevice"), Poco::Message::PRIO_DEBUG);
    device = dynamic_cast<z::ZGL::PdrRenderDevice*>(z::RenderDevice::GetInstanceByName(z::ZGL::member::kRegistryName));
    ASSERT_NE(device, nullptr);
    const quorbel::test::MesaMember expected = quorbel::test::ThisMember();
    const std::vector<std::string> lines = log.Lines();
    const auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };

    EXPECT_TRUE(has("Parsed version: " + std::to_string(expected.major) + "." + std::to_string(expected.minor)));
    if (expected.shading)
        EXPECT_TRUE(has("Parsed shadingLanguageVersion: " + std::to_string(*expected.shading)));
    else
        EXPECT_EQ(device->properties.count("shadingversion"), 0u);
    EXPECT_EQ(device->GetIntProperty("majorversion", -1), expected.major);
    EXPECT_EQ(device->GetIntProperty("minorversion", -1), expected.minor);
    EXPECT_EQ(device->properties["api"].toString(), quorbel::test::IsES() ? "ES" : "GL");
    EXPECT_EQ(device->properties["window"].convert<Poco::Int64>(), reinterpret_cast<std::intptr_t>(device->GetFirstContext()->window));
    EXPECT_FALSE(device->GetInformation("RENDERER").empty());

    // One line per capability but the framebuffer flag, between the info block and the end.
    const auto capabilityLines = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.size() > 33 && line.compare(31, 2, ": ") == 0 && line.find("VERSION ") != 0;
    });
    EXPECT_EQ(capabilityLines, 32);
    EXPECT_EQ(lines.back(), "Init... DONE!");
    EXPECT_EQ(lines.front().rfind("CONSTRUCT: ID[", 0), 0u);
}

TEST_F(DeviceFixture, CreateRenderContextPublishesItsWindowAndJoinsTheList)
{
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({{"depth", 24}}));
    ASSERT_NE(context, nullptr);

    auto* window = reinterpret_cast<GLFWwindow*>(context->properties["window"].convert<Poco::Int64>());
    ASSERT_NE(window, nullptr);
    EXPECT_NE(window, device->GetFirstContext()->window);
    EXPECT_EQ(glfwGetCurrentContext(), window);
    EXPECT_EQ(z::RenderContext::GetCurrent(), context.get());
    EXPECT_EQ(device->contexts, std::list<z::RenderContext*>{context.get()});

    context.reset();
    EXPECT_TRUE(device->contexts.empty());
    EXPECT_EQ(z::RenderContext::GetCurrent(), nullptr);
}

TEST_F(DeviceFixture, CreateRenderContextFailsCleanlyWithoutAWindow)
{
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture log(Channel("PdrRenderDevice"), Poco::Message::PRIO_ERROR);

    EXPECT_EQ(device->CreateRenderContext({}), nullptr);

    EXPECT_TRUE(device->contexts.empty());
    EXPECT_TRUE(log.Contains("CreateRenderContext failed"));
}

TEST(PdrRenderDevice, CreateFailsWithoutAFirstContextAndGetInstanceGoesOn)
{
    GLFWSession session;
    ASSERT_TRUE(session.ok);
    ASSERT_TRUE(z::ZGL::CheckAndRegisterRenderDevice());
    glfwWindowHint(GLFW_STEREO, GLFW_TRUE);
    LogCapture deviceLog(Channel("PdrRenderDevice"), Poco::Message::PRIO_DEBUG);
    LogCapture frameworkLog("z", Poco::Message::PRIO_ERROR);
    const std::vector<std::string> savedNames = z::RenderDevice::PreferredNames;
    z::RenderDevice::PreferredNames = {z::ZGL::member::kRegistryName, "bogus"};

    z::RenderDevice* made = z::RenderDevice::GetInstance(true);
    z::RenderDevice::PreferredNames = savedNames;

    EXPECT_EQ(made, nullptr);
    EXPECT_FALSE(deviceLog.Contains("Init... DONE!"));
    EXPECT_TRUE(frameworkLog.Contains(z::ZGL::member::kRegistryName));
    z::RenderDevice::ReleaseInstance();
}

TEST_F(DeviceFixture, ContextsOutliveTheirDeviceDetached)
{
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({}));
    ASSERT_NE(context, nullptr);

    z::RenderDevice::ReleaseInstance();
    device = nullptr;

    EXPECT_EQ(context->device, nullptr);
    context.reset();
}
