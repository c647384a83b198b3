// z::Resources: reading and writing shader libraries.
#include "z_Codec.h"
#include "z_Resources.h"
#include "z_Shader.h"
#include "z_ShaderResource.h"

#include "LogCapture.h"
#include "RecordingRenderDevice.h"
#include "TemporaryDirectory.h"

#include <Poco/Exception.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// The library file lives in the test data directory given at build time.
const std::string kLibrary = std::string(QUORBEL_TEST_DATA_DIR) + "/shaders/library.xml";

// All tests share the process-wide Resources instance, so resources left behind would carry over
// into later tests.
z::Resources& LibraryResources()
{
    return *z::Resources::GetInstance();
}

// Releases the fixture's shaders after each test.
class ResourcesShaderLibrary : public ::testing::Test
{
protected:
    // Releases all four ids after each test, whether or not that test created them.
    void TearDown() override
    {
        for (const char* id : {"lib.Vertex", "lib.Fragment", "lib.Copy", "lib.Written"})
            LibraryResources().ReleaseResource(id);
    }
};

}

TEST_F(ResourcesShaderLibrary, PlainAndCompressedLibrariesReadAlike)
{
    const std::string text = quorbel::test::ReadWholeFile(kLibrary);
    // The same XML is fed once as plain text and once zlib-compressed through CompressString. The
    // loader must handle both and give identical results.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {{"plain", text}, {"zlib", z::CompressString(text)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case captures its own log, so the expected messages must be produced again by each
        // load.
        quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
        LibraryResources().LoadShaderLibraryFromMemory(c.bytes.data(), c.bytes.size());
        const z::ShaderResource* vertex = LibraryResources().GetShaderResource("lib.Vertex");
        ASSERT_NE(nullptr, vertex);
        EXPECT_EQ(z::ShaderStage::VERTEX, vertex->stage); // the clashing FRAGMENT was refused
        EXPECT_TRUE(log.Contains("ReadShaderNode: Shader type differs from existing resource! Bailing reload!"));
        ASSERT_EQ(2, vertex->GetParameterCount());
        EXPECT_EQ(z::ShaderParameterType::FLOAT_MAT44, vertex->GetParameter(0)->type); // first declaration wins
        EXPECT_EQ("ModelViewProjection Matrix", vertex->GetParameter(0)->name);
        EXPECT_EQ("", vertex->GetParameter(1)->name);
        EXPECT_EQ("second text  ",
                  LibraryResources().GetStoredShaderSource("lib.Vertex", "GL2")); // last wins, leading blanks go
        // The MTL source has 11 bytes including an embedded NUL. The explicit length is needed
        // because a std::string built from a char pointer alone would stop at the NUL.
        EXPECT_EQ(std::string("MTL\x00\x01"
                              "binary",
                              11),
                  LibraryResources().GetStoredShaderSource("lib.Vertex", "MTL"));

        const z::ShaderResource* fragment = LibraryResources().GetShaderResource("lib.Fragment");
        ASSERT_NE(nullptr, fragment);
        EXPECT_EQ(1, fragment->GetParameterCount()); // the one without an id is skipped
        EXPECT_EQ("#include <metal_stdlib>", LibraryResources().GetStoredShaderSource("lib.Fragment", "MTL"));
        // Only one profile is kept because the source without a profile is dropped.
        EXPECT_EQ(1u, LibraryResources().GetShaderSourceProfiles("lib.Fragment").size());
        EXPECT_TRUE(log.Contains("source without profile"));
        EXPECT_TRUE(log.Contains("shader element without id or type"));
        // Called by hand so the zlib case loads into an empty set instead of refilling the plain
        // case's resources.
        TearDown();
    }
}

TEST_F(ResourcesShaderLibrary, ReloadRefillsTheSameResourceObject)
{
    // Loads once, keeps the resource pointer, creates a shader from it and adds an extra source
    // under GL3-150 before reloading.
    LibraryResources().LoadShaderLibraryFile(kLibrary);
    z::ShaderResource* vertex = LibraryResources().GetShaderResource("lib.Vertex");
    ASSERT_NE(nullptr, vertex);
    std::unique_ptr<z::Shader> instance(LibraryResources().CreateShader("lib.Vertex"));
    LibraryResources().SetShaderSource("lib.Vertex", "cached", "GL3-150");

    // The device is made after the first load, and its journal is cleared, so only the reload's
    // calls are recorded.
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("RLIB");
    device->journal->clear();
    LibraryResources().LoadShaderLibraryFile(kLibrary);
    EXPECT_EQ(vertex, LibraryResources().GetShaderResource("lib.Vertex"));
    // A reload refills the existing object, so pointers held by resources and shader instances
    // stay valid.
    EXPECT_EQ(vertex, instance->GetResource());
    EXPECT_EQ(2, vertex->GetParameterCount());
    // A reload empties the sources before refilling them, so the extra GL3-150 source is gone.
    EXPECT_FALSE(LibraryResources().HasShaderSource("lib.Vertex", "GL3-150")); // emptied and refilled
    EXPECT_EQ("second text  ", LibraryResources().GetStoredShaderSource("lib.Vertex", "GL2"));
    // The reload must record ReleaseShader for lib.Vertex at least twice on the device.
    EXPECT_GE(std::count(device->journal->begin(), device->journal->end(), "ReleaseShader lib.Vertex"), 2);
}

TEST_F(ResourcesShaderLibrary, BadInputIsLoggedAndLosesNothing)
{
    // A good load comes first. Each bad input after it must only log and leave the loaded resource
    // as it was.
    LibraryResources().LoadShaderLibraryFile(kLibrary);
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_DEBUG);
    quorbel::test::TemporaryDirectory dir;
    // A directory path is reported the same way as a missing file.
    LibraryResources().LoadShaderLibraryFile(dir.Path());
    EXPECT_TRUE(log.Contains("Can't find file: '" + dir.Path() + "'"));
    LibraryResources().LoadShaderLibraryFile(dir.File("missing.xml"));
    EXPECT_TRUE(log.Contains("Can't find file"));
    // The truncated XML logs a parse error, and the source loaded earlier survives.
    LibraryResources().LoadShaderLibrary("<root><shader id='lib.Vertex' type='VERTEX'>");
    EXPECT_TRUE(log.Contains("Error parsing XML: '"));
    EXPECT_EQ("second text  ", LibraryResources().GetStoredShaderSource("lib.Vertex", "GL2"));
    // A stream that is no zlib stream is the inflater's error, for the caller.
    EXPECT_THROW(LibraryResources().LoadShaderLibrary("xnot zlib"), Poco::IOException);
    // A null input throws rather than logging.
    EXPECT_THROW(LibraryResources().ReadShaderLibrary(nullptr), Poco::NullPointerException);
}

TEST_F(ResourcesShaderLibrary, NestedCompressionStopsAtFourLevels)
{
    std::string bytes = "<root><shader id='lib.Copy' type='VERTEX'/></root>";
    // Four rounds of compression are still unpacked and loaded. A fifth round loads nothing and
    // logs exactly one error.
    for (int i = 0; i < 4; ++i)
        bytes = z::CompressString(bytes);
    LibraryResources().LoadShaderLibrary(bytes);
    EXPECT_NE(nullptr, LibraryResources().GetShaderResource("lib.Copy"));
    LibraryResources().ReleaseResource("lib.Copy");
    quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
    LibraryResources().LoadShaderLibrary(z::CompressString(bytes));
    EXPECT_EQ(nullptr, LibraryResources().GetShaderResource("lib.Copy"));
    EXPECT_EQ(1u, log.Lines().size());
}

TEST_F(ResourcesShaderLibrary, WrittenShaderLoadsBackUnchanged)
{
    LibraryResources().CreateShaderResource("lib.Written", z::ShaderStage::FRAGMENT);
    z::ShaderResource* shader = LibraryResources().GetShaderResource("lib.Written");
    // The id holds an apostrophe, and the name holds quotes, angle brackets and an ampersand. The
    // sources below hold "]]>", CR LF and bytes such as NUL and 0xff, and everything must survive
    // a write and load round trip.
    shader->AddParameter("fs_pcs.it's", "a \"quoted\" <name> & more", z::ShaderParameterType::FLOAT4, 1);
    shader->AddParameter("size", "", z::ShaderParameterType::FLOAT2, 1);
    // Explicit lengths keep the embedded NUL bytes inside these strings.
    const std::string spv("\x03\x02\x23\x07\x00\x00\x01\x00", 8);
    const std::string mtl("MTL\x00\xff\r\n", 7);
    LibraryResources().SetShaderSource("lib.Written", "a ]]> b\r\nc", "GL3");
    LibraryResources().SetShaderSource("lib.Written", spv, "SPV");
    LibraryResources().SetShaderSource("lib.Written", mtl, "MTL");
    const std::string xml = LibraryResources().WriteShaderNode("lib.Written");
    // The written node starts with a newline and a shader element with single-quoted id and type
    // attributes.
    EXPECT_EQ(0u, xml.find("\n<shader id='lib.Written' type='FRAGMENT'>\n"));

    // Released first, so the load below creates a fresh resource instead of refilling this one.
    LibraryResources().ReleaseResource("lib.Written");
    LibraryResources().LoadShaderLibrary("<?xml version='1.0' encoding='UTF-8'?>\n<root>" + xml + "</root>");
    const z::ShaderResource* back = LibraryResources().GetShaderResource("lib.Written");
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(2, back->GetParameterCount());
    EXPECT_EQ("fs_pcs.it's", back->GetParameter(0)->id);
    EXPECT_EQ("a \"quoted\" <name> & more", back->GetParameter(0)->name);
    EXPECT_EQ("a ]]> b\r\nc", LibraryResources().GetStoredShaderSource("lib.Written", "GL3"));
    EXPECT_EQ(spv, LibraryResources().GetStoredShaderSource("lib.Written", "SPV"));
    EXPECT_EQ(mtl, LibraryResources().GetStoredShaderSource("lib.Written", "MTL"));
    // An unknown id writes an empty string.
    EXPECT_EQ("", LibraryResources().WriteShaderNode("lib.None"));
}

TEST_F(ResourcesShaderLibrary, SourcesFileES2UnderGL2AndEmptyUnderTheDevice)
{
    LibraryResources().CreateShaderResource("lib.Copy", z::ShaderStage::VERTEX);
    LibraryResources().SetShaderSource("lib.Copy", "es2 text", "ES2");
    // An ES2 source is stored under GL2, so GL2 returns it and ES2 has none of its own.
    EXPECT_EQ("es2 text", LibraryResources().GetStoredShaderSource("lib.Copy", "GL2"));
    EXPECT_FALSE(LibraryResources().HasShaderSource("lib.Copy", "ES2"));
    {
        quorbel::test::RenderDeviceGuard none;
        quorbel::test::LogCapture log("z.Resources", Poco::Message::PRIO_ERROR);
        // With no device, an empty profile cannot be resolved. One error is logged, and the
        // profile count stays at 1.
        LibraryResources().SetShaderSource("lib.Copy", "nowhere", "");
        EXPECT_EQ(1u, log.Lines().size());
        EXPECT_EQ(1u, LibraryResources().GetShaderSourceProfiles("lib.Copy").size());
    }
    quorbel::test::RenderDeviceGuard guard;
    quorbel::test::RecordingRenderDevice* device = quorbel::test::MakeRecordingDevice("GL3");
    device->journal->clear();
    // With a device named GL3, an empty profile resolves to GL3. The journal shows only the old
    // GPU shader being released.
    LibraryResources().GetShaderResource("lib.Copy")->SetSource("device text", "");
    EXPECT_EQ("device text", LibraryResources().GetStoredShaderSource("lib.Copy", "GL3"));
    EXPECT_EQ((quorbel::test::Journal{"ReleaseShader lib.Copy"}), *device->journal);
}

TEST_F(ResourcesShaderLibrary, CopyTakesDeclarationsAndSources)
{
    LibraryResources().LoadShaderLibraryFile(kLibrary);
    // The copy takes the stage, the parameter declarations and every stored source.
    LibraryResources().CopyShaderResource("lib.Vertex", "lib.Copy");
    const z::ShaderResource* copy = LibraryResources().GetShaderResource("lib.Copy");
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(z::ShaderStage::VERTEX, copy->stage);
    EXPECT_EQ(2, copy->GetParameterCount());
    EXPECT_EQ("second text  ", LibraryResources().GetStoredShaderSource("lib.Copy", "GL2"));
    // A target held by another kind of resource is left alone.
    LibraryResources().CreateTextureResource("lib.Texture", 0, 7, 1, 1, 4, 0, false, 0);
    LibraryResources().CopyShaderResource("lib.Vertex", "lib.Texture");
    EXPECT_EQ(nullptr, LibraryResources().GetShaderResource("lib.Texture"));
    LibraryResources().ReleaseResource("lib.Texture");
}
