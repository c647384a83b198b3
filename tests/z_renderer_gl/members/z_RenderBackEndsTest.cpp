// The four GL back ends in one process: start-up probes, the choice of the device and a
// renderer switch.
#include "MembersTestSupport.h"

#include "RenderBackEnds.h"

#include "z_RenderContext.h"

#include <Poco/String.h>

#include <memory>
#include <optional>

using quorbel::test::CapabilityLineCount;
using quorbel::test::HasLine;
using quorbel::test::LogCapture;
using quorbel::test::MembersSession;

namespace
{

// Builds the log channel of a back end's device from its registry name. For example, "GL3" becomes
// "z.gl3.PdrRenderDevice".
std::string DeviceChannel(const std::string& registryName)
{
    return "z." + Poco::toLower(registryName) + ".PdrRenderDevice";
}

}

TEST(RenderBackEnds, EachMemberChosenAloneParsesItsContext)
{
    struct Case
    {
        const char* name;
        const char* version; // the parsed-version line's numbers
        std::optional<int> shading;
        const char* versionText; // part of the driver's version string
    };
    // GL2 and GL3 both parse 4.5, from the compatibility and the core profile strings. ES2 parses
    // 3.2 from an ES 3.2 context but logs no shading version, so it gets no shadingversion
    // property.
    const Case cases[] = {
        {"GL3", "4.5", 450, "4.5 (Core Profile)"},
        {"GL2", "4.5", 450, "4.5 (Compatibility Profile)"},
        {"ES3", "3.2", 320, "OpenGL ES 3.2"},
        {"ES2", "3.2", std::nullopt, "OpenGL ES 3.2"},
    };
    MembersSession session;
    ASSERT_TRUE(session.ok);
    // Registers every back end that passes its check. Each case then picks one of them by name.
    quorbel::ProbeRenderBackEnds();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Dropping the previous device first makes GetInstance build a fresh one from the single
        // preferred name, so each case's log holds only its own device's lines.
        z::RenderDevice::ReleaseInstance();
        z::RenderDevice::PreferredNames = {c.name};
        // Opened before GetInstance so it catches the parse lines written while the device starts.
        LogCapture log(DeviceChannel(c.name), Poco::Message::PRIO_DEBUG);
        z::RenderDevice* device = z::RenderDevice::GetInstance(true);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->GetName(), c.name);

        const std::vector<std::string> lines = log.Lines();
        EXPECT_TRUE(HasLine(lines, std::string("Parsed version: ") + c.version));
        EXPECT_NE(device->GetInformation("VERSION").find(c.versionText), std::string::npos)
            << device->GetInformation("VERSION");
        if (c.shading)
        {
            EXPECT_TRUE(HasLine(lines, "Parsed shadingLanguageVersion: " + std::to_string(*c.shading)));
            EXPECT_EQ(device->GetIntProperty("shadingversion", 0), *c.shading);
        }
        else
        {
            EXPECT_FALSE(log.Contains("shadingLanguageVersion"));
            EXPECT_EQ(device->properties.count("shadingversion"), 0u);
        }
        // Every member's device logs exactly 32 capability lines.
        EXPECT_EQ(CapabilityLineCount(lines), 32);
    }
}

// The application hides its displays, deletes the device, makes the next one and replaces
// each display's context: the old contexts die after their device.
TEST(RenderBackEnds, RendererSwitchDeletesTheDeviceBeforeItsContexts)
{
    MembersSession session;
    ASSERT_TRUE(session.ok);
    quorbel::ProbeRenderBackEnds();
    z::RenderDevice::PreferredNames = {"GL3"};
    z::RenderDevice* first = z::RenderDevice::GetInstance(true);
    ASSERT_NE(first, nullptr);
    std::unique_ptr<z::RenderContext> a(first->CreateRenderContext({}));
    std::unique_ptr<z::RenderContext> b(first->CreateRenderContext({{"depth", 24}}));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    // Releasing the device clears the device pointer of both contexts it made, while the contexts
    // themselves stay alive.
    z::RenderDevice::ReleaseInstance();
    EXPECT_EQ(a->device, nullptr);
    EXPECT_EQ(b->device, nullptr);

    z::RenderDevice::PreferredNames = {"ES3"};
    z::RenderDevice* second = z::RenderDevice::GetInstance(true);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetName(), "ES3");
    std::unique_ptr<z::RenderContext> replacement(second->CreateRenderContext({}));
    ASSERT_NE(replacement, nullptr);

    // The old contexts are destroyed in reverse order after the second device exists. The checks
    // below show they leave the second device's context list holding only the replacement.
    b.reset();
    a.reset();

    EXPECT_EQ(second->contexts, std::list<z::RenderContext*>{replacement.get()});
    EXPECT_EQ(replacement->device, second);
    z::RenderContext* current = z::RenderContext::GetCurrent();
    EXPECT_TRUE(current == nullptr || current == replacement.get());
    replacement.reset();
    EXPECT_TRUE(second->contexts.empty());
    // Destroying the last context leaves no current context.
    EXPECT_EQ(z::RenderContext::GetCurrent(), nullptr);
}
