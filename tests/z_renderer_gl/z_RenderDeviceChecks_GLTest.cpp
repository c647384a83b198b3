/*
 * Tests the device's compile and link checks, CheckShader and CheckProgram, on a device the
 * fixture makes before each case. VertexSource and FragmentSource give a minimal shader in the
 * language of the member under test. They test IsMember in the order GL3, ES3, ES2, and any other
 * member gets the GLSL 1.20 form. The first case walks a table of stage, text and expected result,
 * and the second breaks a working StageSources pair one stage at a time. Stage numbers follow the
 * device's table: 0 is vertex, 3 geometry, 4 fragment and 5 compute, so -1 and 6 fall outside it.
 */
#include "GLTestSupport.h"

using quorbel::test::IsMember;

namespace
{

std::string VertexSource()
{
    // Each branch returns a pass-through of one vec2 input; the ES2 and fallback forms use
    // attribute instead of in because their language versions have no in qualifier for vertex
    // inputs.
    if (IsMember("GL3"))
        return "#version 150\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    if (IsMember("ES3"))
        return "#version 300 es\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    if (IsMember("ES2"))
        return "#version 100\nattribute vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    return "#version 120\nattribute vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
}

std::string FragmentSource()
{
    if (IsMember("GL3"))
        return "#version 150\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";
    if (IsMember("ES3"))
        return "#version 300 es\nprecision mediump float;\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n";
    // ES2 and the fallback have no out variable and write gl_FragColor; the ES texts need a
    // default float precision in the fragment stage.
    if (IsMember("ES2"))
        return "#version 100\nprecision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    return "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
}

}

class PdrRenderDeviceChecks : public quorbel::test::GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
    }
};

TEST_F(PdrRenderDeviceChecks, CheckShaderReportsEachRefusal)
{
    // Read once so that the geometry case's expected result and text follow what this device
    // reports.
    const bool geometry = device->capabilities.SHADER_GEOMETRY;
    struct Case
    {
        int stage;
        std::string source;
        bool ok;
        std::string error; // empty: the driver's own text, not checked
    };
    // Fixed texts are the device's own refusals and are compared exactly; the last case is refused
    // by the driver, whose wording is not checked.
    const Case cases[] = {
        {0, VertexSource(), true, ""},
        {4, FragmentSource(), true, ""},
        {0, "", false, "ERROR: 0:0: empty source string!"},
        {3, "", false, "ERROR: 0:0: empty source string!"},
        {3, "void main() {}", geometry, geometry ? "" : "ERROR: 0:0: geometry shader stage not supported!"},
        {-1, "void main() {}", false, "ERROR: 0:0: unknown shader stage!"},
        {6, "void main() {}", false, "ERROR: 0:0: unknown shader stage!"},
        {4, "this is not a shader", false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.source);
        // A sentinel shows whether CheckShader wrote the error text at all: it must stay "before"
        // on success and change on a driver failure.
        std::string error = "before";
        const bool ok = device->CheckShader(c.stage, c.source, error);
        // The check runs for every case first, so the trace still covers it, and only the
        // comparison is skipped.
        if (c.stage == 3 && geometry && c.source == "void main() {}")
            continue; // the driver decides whether that stub compiles
        EXPECT_EQ(ok, c.ok);
        // Three outcomes are checked: an exact refusal text, an untouched sentinel when the text
        // compiled, or some driver text when it did not.
        if (!c.error.empty())
            EXPECT_EQ(error, c.error);
        else if (ok)
            EXPECT_EQ(error, "before");
        else
            EXPECT_NE(error, "before");
    }
    // Only a device without compute has a fixed refusal; with compute the stub's result would be
    // the driver's choice.
    if (!device->capabilities.SHADER_COMPUTE)
    {
        std::string error;
        EXPECT_FALSE(device->CheckShader(5, "void main() {}", error));
        EXPECT_EQ(error, "ERROR: 0:0: compute shader stage not supported!");
    }
}

TEST_F(PdrRenderDeviceChecks, CheckProgramNeedsBothStagesAndLinks)
{
    z::RenderDevice::StageSources sources;
    z::RenderDevice::StageSources errors;
    std::string linkError;
    sources[0] = VertexSource();
    sources[4] = FragmentSource();
    // The two member-language texts must link, and a success leaves the link text empty.
    EXPECT_TRUE(device->CheckProgram(sources, errors, linkError));
    EXPECT_TRUE(linkError.empty());

    sources[4].clear();
    // Clearing the fragment text makes CheckProgram refuse that stage with the same empty-source
    // text CheckShader gives.
    EXPECT_FALSE(device->CheckProgram(sources, errors, linkError));
    EXPECT_EQ(errors[4], "ERROR: 0:0: empty source string!");

    sources[4] = FragmentSource();
    // Errors are reset so a text from the previous step cannot satisfy the next expectation.
    errors = {};
    sources[3] = "void main() {}";
    // With geometry support the stub's fate is the driver's, so only the refusal is checked; the
    // stage is then cleared so the link step below sees just two stages.
    if (!device->capabilities.SHADER_GEOMETRY)
    {
        EXPECT_FALSE(device->CheckProgram(sources, errors, linkError));
        EXPECT_EQ(errors[3], "ERROR: 0:0: geometry shader stage not supported!");
    }
    sources[3].clear();

    // Both compile, but a vertex stage without main does not link.
    const std::string version = VertexSource().substr(0, VertexSource().find('\n') + 1);
    // The first line of the member's vertex text, newline included (for GL3 "#version 150\n"),
    // keeps the helper in the member's language; it compiles but has no main, so only linking
    // fails.
    sources[0] = version + "void helper() {}\n";
    errors = {};
    EXPECT_FALSE(device->CheckProgram(sources, errors, linkError));
    // Both compile texts stay empty while the link text carries the failure.
    EXPECT_TRUE(errors[0].empty());
    EXPECT_TRUE(errors[4].empty());
    EXPECT_FALSE(linkError.empty());
}
