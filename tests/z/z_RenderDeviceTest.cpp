/*
 * Tests how z::RenderDevice picks, shares and releases its one instance, using recording factories
 * registered under test names and a RenderDeviceGuard in each test. GetInstance(false) only
 * returns an existing device. GetInstance(true) walks PreferredNames, skipping unregistered names
 * and failing factories, and falls back to registry order when no name is usable. It also covers
 * context options, a device's list of contexts, what happens when a context outlives its device,
 * integer properties and the capability log.
 */
#include "z_RenderContext.h"
#include "z_RenderDevice.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"

#include <Poco/Logger.h>
#include <gtest/gtest.h>

using quorbel::test::Journal;
using quorbel::test::RecordingRenderDeviceFactory;
using quorbel::test::RenderDeviceGuard;

TEST(RenderDevice, ChoosesTheFirstPreferredNameThatGivesADevice)
{
    RenderDeviceGuard guard;
    auto& broken = RecordingRenderDeviceFactory::Register("RB");
    // With fail set, this factory's create attempt yields no device.
    broken.fail = true;
    auto& good = RecordingRenderDeviceFactory::Register("RG", {{"api", std::string("GL")}});
    // Both factories write to one journal, so the order of attempts across them shows up in a
    // single list. Clearing it drops earlier entries.
    good.journal = broken.journal;
    broken.journal->clear();
    z::RenderDevice::PreferredNames = {"MISSING", "RB", "RG", "RB"};
    EXPECT_EQ(nullptr, z::RenderDevice::GetInstance(false)); // never creates
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ("RG", device->GetName());
    EXPECT_EQ("GL", device->properties["api"].toString());
    // MISSING is not registered and leaves no entry, RB is tried and fails, RG succeeds, and the
    // trailing RB is never reached.
    EXPECT_EQ((Journal{"create RB", "create RG", "device RG"}), *broken.journal);

    // An existing device wins over every name.
    z::RenderDevice::PreferredNames = {"RB"};
    // While a device exists, it is returned whatever the preferred names or the requested name.
    EXPECT_EQ(device, z::RenderDevice::GetInstance(true));
    EXPECT_EQ(device, z::RenderDevice::GetInstanceByName("RB"));
    z::RenderDevice::ReleaseInstance();
    // A second release with no device left does nothing.
    z::RenderDevice::ReleaseInstance(); // nothing left to release
    EXPECT_EQ(nullptr, z::RenderDevice::GetInstance(false));
}

TEST(RenderDevice, WithoutUsablePreferredNamesTriesTheRegistryInOrder)
{
    RenderDeviceGuard guard;
    RecordingRenderDeviceFactory::Register("RZ");
    z::RenderDevice::PreferredNames.clear();
    const std::vector<std::string> names = z::FactoryBase<z::RenderDevice>::GetRegisteredNames();
    ASSERT_FALSE(names.empty());
    // The device comes from the first registered name, which need not be RZ.
    z::RenderDevice* device = z::RenderDevice::GetInstance(true);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(names.front(), device->GetName());
    EXPECT_TRUE(z::RenderDevice::IsRegistered("RZ"));
    EXPECT_FALSE(z::RenderDevice::IsRegistered("NOPE"));
}

TEST(RenderDevice, GetInstanceByNameCreatesOnlyThatBackEnd)
{
    RenderDeviceGuard guard;
    RecordingRenderDeviceFactory::Register("R1");
    RecordingRenderDeviceFactory::Register("R2");
    EXPECT_EQ(nullptr, z::RenderDevice::GetInstanceByName("NOPE"));
    z::RenderDevice* device = z::RenderDevice::GetInstanceByName("R2");
    ASSERT_NE(nullptr, device);
    EXPECT_EQ("R2", device->GetName());
}

TEST(RenderDevice, ContextOptionsLayGivenEntriesOverTheDefaults)
{
    RenderDeviceGuard guard;
    z::RenderDevice* device = quorbel::test::MakeRecordingDevice("RO");
    ASSERT_NE(nullptr, device);
    z::RenderDevice::DefaultContextOptions = {{"depth", 24}, {"stencil", 8}};
    // Given entries override the defaults key by key, and missing keys come from
    // DefaultContextOptions.
    std::unique_ptr<z::RenderContext> given(device->CreateRenderContext({{"depth", 16}}));
    std::unique_ptr<z::RenderContext> plain(device->CreateRenderContext({}));
    EXPECT_EQ(16, given->options["depth"].convert<int>());
    EXPECT_EQ(8, given->options["stencil"].convert<int>());
    EXPECT_EQ(24, plain->options["depth"].convert<int>());
    EXPECT_EQ(2u, device->contexts.size());
    // The most recently created context becomes current.
    EXPECT_EQ(plain.get(), z::RenderContext::GetCurrent());
    given.reset();
    // Destroying a context removes it from its device's list.
    EXPECT_EQ((std::list<z::RenderContext*>{plain.get()}), device->contexts);
}

TEST(RenderDevice, ContextOutlivingItsDeviceForgetsIt)
{
    RenderDeviceGuard guard;
    z::RenderDevice* device = quorbel::test::MakeRecordingDevice("RL", {}, 1024);
    std::unique_ptr<z::RenderContext> context(device->CreateRenderContext({}));
    // The third MakeRecordingDevice argument shows up as the context's MAX_TEXTURE_SIZE.
    EXPECT_EQ(1024, context->capabilities.MAX_TEXTURE_SIZE);
    z::RenderDevice::ReleaseInstance();
    // Releasing the device clears the device pointer of every context still alive.
    EXPECT_EQ(nullptr, context->device);
    context.reset(); // must not touch the deleted device
    EXPECT_EQ(nullptr, z::RenderContext::GetCurrent());
}

TEST(RenderDevice, IntPropertiesReadTheirDefaultWhenAbsentOrNotNumbers)
{
    RenderDeviceGuard guard;
    z::RenderDevice* device =
        quorbel::test::MakeRecordingDevice("RP", {{"shadingversion", 450}, {"api", std::string("ES")}});
    EXPECT_EQ(450, device->GetIntProperty("shadingversion", 0));
    // A property that holds a string rather than a number reads as the given default.
    EXPECT_EQ(7, device->GetIntProperty("api", 7));
    EXPECT_EQ(0, device->GetIntProperty("missing", 0));
}

TEST(RenderDeviceCapabilities, LogPrintsEveryFieldButTheFramebufferFlag)
{
    quorbel::test::LogCapture log("z.test.capabilities", Poco::Message::PRIO_NOTICE);
    z::RenderDeviceCapabilities capabilities;
    capabilities.MAX_VIEWPORT_DIMS[0] = 16384;
    capabilities.MAX_VIEWPORT_DIMS[1] = 8192;
    capabilities.MAX_TEXTURE_SIZE = 4096;
    capabilities.TEXTURE_SWIZZLE = true;
    capabilities.FRAMEBUFFER_OBJECT = true;
    capabilities.Log(Poco::Logger::get("z.test.capabilities"));
    const std::vector<std::string> lines = log.Lines();
    // Each capability gets one line except FRAMEBUFFER_OBJECT. Names are padded to 31 characters,
    // booleans print as 1 or 0, and the viewport prints as width x height.
    ASSERT_EQ(32u, lines.size());
    EXPECT_EQ("MAX_VIEWPORT_DIMS              : 16384x8192", lines[0]);
    EXPECT_EQ("MAX_RENDERBUFFER_SIZE          : 0", lines[1]);
    EXPECT_EQ("MAX_TEXTURE_SIZE               : 4096", lines[2]);
    EXPECT_EQ("MAX_TEXTURE_UNITS_TESS_CONTROL : 0", lines[6]);
    EXPECT_EQ("TEXTURE_SWIZZLE                : 1", lines[17]);
    EXPECT_EQ("DEBUG_OUTPUT                   : 0", lines[31]);
}

TEST(RenderDeviceCapabilities, LogIsSilentBelowNotice)
{
    quorbel::test::LogCapture log("z.test.capabilities", Poco::Message::PRIO_WARNING);
    z::RenderDeviceCapabilities().Log(Poco::Logger::get("z.test.capabilities"));
    // With the capture at warning level, nothing is seen, so Log writes below warning.
    EXPECT_TRUE(log.Lines().empty());
}
