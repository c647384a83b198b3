/*
 * Tests the GL shader and program records: attribute and uniform locations, uniform records,
 * uniform upload, error logging, source prefixes and stages the member lacks. SourcesFor wraps a
 * fragment body in texts of the member's language, and both stages declare "shared", so one
 * uniform spans two stages. Link creates two ShaderResources with their parameters and source,
 * then asks the device for shader records and the program; the fixture keeps both resources so a
 * case can rebuild the same stage array. TearDown releases the device before the resources, as the
 * existing comment requires.
 */
#include "GLTestSupport.h"

#include "z_Resources.h"
#include "z_Shader.h"
#include "z_ShaderParameterValue.h"
#include "z_ShaderResource.h"
#include "z_Shader_GL.h"

#include <memory>

using quorbel::test::IsMember;
using quorbel::test::LogCapture;
using quorbel::test::RecordCalls;
namespace gl = z::ZGL::gl;

namespace
{

// A vertex and a fragment text in the member's language ("#version" where it needs one).
struct Sources
{
    std::string vertex;
    std::string fragment;
};

// The vertex body reads color and shared and writes c, so the fragment stage receives both through
// one varying.
Sources SourcesFor(const std::string& body)
{
    const std::string vertexBody = "uniform vec4 color;\nuniform vec4 shared;\nvoid main() { c = color + shared; "
                                   "gl_Position = vec4(pos, 0.0, 1.0); }\n";
    const std::string fragmentBody = "uniform vec4 tint;\nuniform vec4 shared;\n" + body;
    if (IsMember("GL3"))
        return {"#version 150\nin vec2 pos;\nout vec4 c;\n" + vertexBody,
                "#version 150\nin vec4 c;\nout vec4 o;\n" + fragmentBody};
    if (IsMember("ES3"))
        return {"#version 300 es\nin vec2 pos;\nout vec4 c;\n" + vertexBody,
                "#version 300 es\nprecision highp float;\nin vec4 c;\nout vec4 o;\n" + fragmentBody};
    // GL2 and ES2 get texts without a version line, relying on the prefix that EditSource adds;
    // the define lets a body that writes o compile as gl_FragColor.
    return {"attribute vec2 pos;\nvarying vec4 c;\n" + vertexBody,
            "#ifdef GL_ES\nprecision highp float;\n#endif\nvarying vec4 c;\n#define o gl_FragColor\n" + fragmentBody};
}

// Reads c, tint and shared, so every declared uniform is used and stays active in the linked
// program.
const char* const kGoodFragment = "void main() { o = c * tint + shared; }\n";

}

class PdrShader : public quorbel::test::GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        ASSERT_NE(MakeDevice(), nullptr);
    }

    void TearDown() override
    {
        // Resources outlive the test; the device must not keep their shader objects.
        z::RenderDevice::ReleaseInstance();
        for (const std::string& id : made)
            resources->ReleaseResource(id);
    }

    z::ShaderResource* MakeResource(const std::string& id, int stage, const std::string& source,
                                    const std::vector<z::ShaderResource::Parameter>& parameters)
    {
        resources->CreateShaderResource(id, stage);
        made.push_back(id);
        z::ShaderResource* resource = resources->GetShaderResource(id);
        // Parameters are set before the source, which is stored under the member's registry name.
        resource->SetParameters(parameters);
        resource->SetSource(source, z::ZGL::member::kRegistryName);
        return resource;
    }

    z::ZGL::PdrProgram* Link(const Sources& sources)
    {
        vertex = MakeResource("test.vertex", z::ShaderStage::VERTEX, sources.vertex,
                              {{"color", "Colour", z::ShaderParameterType::FLOAT4, 1},
                               {"shared", "Shared", z::ShaderParameterType::FLOAT4, 1}});
        fragment = MakeResource("test.fragment", z::ShaderStage::FRAGMENT, sources.fragment,
                                {{"tint", "Tint", z::ShaderParameterType::FLOAT4, 1},
                                 {"shared", "Shared", z::ShaderParameterType::FLOAT4, 1}});
        z::ZGL::PdrRenderDevice::Stages stages{};
        stages[z::RenderDevice::STAGE_VERTEX] = device->GetShader(vertex);
        stages[z::RenderDevice::STAGE_FRAGMENT] = device->GetShader(fragment);
        // The stage array holds only vertex and fragment; the other slots stay null.
        return device->GetProgram(stages);
    }

    z::Resources* resources = z::Resources::GetInstance();
    std::vector<std::string> made;
    z::ShaderResource* vertex = nullptr;
    z::ShaderResource* fragment = nullptr;
};

TEST_F(PdrShader, ProgramKnowsItsLocationsAndOneRecordPerParameter)
{
    z::ZGL::PdrProgram* program = Link(SourcesFor(kGoodFragment));

    ASSERT_TRUE(program->Linked());
    EXPECT_TRUE(program->stages[z::RenderDevice::STAGE_VERTEX]->Compiled());
    EXPECT_GE(program->GetAttributeLocation("pos"), 0);
    EXPECT_EQ(program->GetAttributeLocation("missing"), -1);
    EXPECT_GE(program->GetUniformLocation("tint"), 0);
    EXPECT_EQ(program->GetUniformLocation("missing"), -1);
    // "shared" is declared in both stages but has one record, typed from the declared parameter.
    ASSERT_NE(program->FindUniform("shared"), nullptr);
    EXPECT_EQ(program->FindUniform("shared")->type, z::ShaderParameterType::FLOAT4);
    EXPECT_EQ(program->FindUniform("nothing"), nullptr);
}

TEST_F(PdrShader, ValuesReachGLOnlyWhenTheyChange)
{
    z::ZGL::PdrProgram* program = Link(SourcesFor(kGoodFragment));
    ASSERT_TRUE(program->Linked());
    // The program is made current first because glUniform calls write to the current program.
    gl::glUseProgram(program->name);
    RecordCalls<&gl::glUniform4fv> uploads;
    z::ShaderParameterValue value(z::ShaderParameterType::FLOAT4, "shared");
    const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    value.SetFloat4(half);
    z::ZGL::PdrUniform* shared = program->FindUniform("shared");

    // The second SetValue of an equal value leaves the uniform clean, so its upload makes no GL
    // call.
    shared->SetValue(value);
    program->UploadUniform(shared);
    shared->SetValue(value);
    program->UploadUniform(shared);
    // A value of another type changes nothing.
    z::ShaderParameterValue other(z::ShaderParameterType::FLOAT3, "shared");
    shared->SetValue(other);
    program->UploadUniform(shared);

    // Of three uploads only the first reaches glUniform4fv, at the location of "shared", and the
    // value read back from GL matches.
    ASSERT_EQ(uploads.Count(), 1u);
    EXPECT_EQ(std::get<0>(uploads.Calls()[0]), program->GetUniformLocation("shared"));
    gl::GLfloat got[4] = {};
    gl::glGetUniformfv(program->name, program->GetUniformLocation("shared"), got);
    EXPECT_EQ(got[0], 0.5f);
}

TEST_F(PdrShader, SetIntChangesSamplersAndIntsOnly)
{
    // SetInt(0) leaves a cleared sampler clean, so its stored value is already 0, and a change to
    // 3 marks it dirty.
    z::ZGL::PdrUniform sampler(z::ShaderParameterType::SAMPLER, "texture0");
    sampler.dirty = false;
    sampler.SetInt(0);
    EXPECT_FALSE(sampler.dirty);
    sampler.SetInt(3);
    EXPECT_TRUE(sampler.dirty);

    z::ZGL::PdrUniform floats(z::ShaderParameterType::FLOAT4, "tint");
    floats.dirty = false;
    // A FLOAT4 uniform ignores SetInt and keeps its 16-byte store of four floats.
    floats.SetInt(3);
    EXPECT_FALSE(floats.dirty);
    EXPECT_EQ(floats.value.size(), 16u);
}

TEST_F(PdrShader, CompileAndLinkFailuresAreLoggedOnceWithTheShader)
{
    LogCapture log("z", Poco::Message::PRIO_ERROR);
    // An undeclared name breaks only the fragment stage; the vertex stage compiles and the link
    // fails.
    z::ZGL::PdrProgram* program = Link(SourcesFor("void main() { o = undeclared; }\n"));

    EXPECT_FALSE(program->stages[z::RenderDevice::STAGE_FRAGMENT]->Compiled());
    EXPECT_TRUE(program->stages[z::RenderDevice::STAGE_VERTEX]->Compiled());
    EXPECT_FALSE(program->Linked());
    const std::vector<std::string> lines = log.Lines();
    // One line for the compile error, naming the resource and the driver's text, then one for the
    // failed link.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("RES['test.fragment']"), std::string::npos);
    EXPECT_NE(lines[0].find("undeclared"), std::string::npos);
    EXPECT_NE(lines[1].find("link failed"), std::string::npos);
    // The program is made once: asking again logs nothing more.
    z::ZGL::PdrRenderDevice::Stages stages{};
    stages[z::RenderDevice::STAGE_VERTEX] = device->GetShader(vertex);
    stages[z::RenderDevice::STAGE_FRAGMENT] = device->GetShader(fragment);
    // The same stage records return the program already made, with no new compile or link and no
    // new log lines.
    EXPECT_EQ(device->GetProgram(stages), program);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(PdrShader, SourcesGetTheMembersPrefixWhenTheyLackAVersion)
{
    const std::string prefix = z::ZGL::member::kSourcePrefix;
    struct Case
    {
        std::string source;
        bool prefixed;
    };
    // Only the 2.x members have a prefix to add.
    const bool adds = IsMember("GL2") || IsMember("ES2");
    // The prefix is skipped only when the text begins with "#version": a leading newline, a
    // cut-off word or an empty text all get it.
    const Case cases[] = {
        {"void main() {}", adds},
        {"#version 100\nvoid main() {}", false},
        {"\n#version 100\nvoid main() {}", adds},
        {"#versio", adds},
        {"", adds},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(z::ZGL::PdrShader::EditSource(c.source), c.prefixed ? prefix + c.source : c.source);
    }
    if (IsMember("ES2"))
    {
        EXPECT_EQ(prefix, "#version 100\n#extension GL_OES_standard_derivatives : enable\n");
    }
    if (IsMember("GL2"))
    {
        EXPECT_EQ(prefix, "#version 120\n");
    }
}

TEST_F(PdrShader, StagesTheMemberLacksGetNoGLShader)
{
    const bool full = IsMember("GL3") || IsMember("ES3");
    z::ShaderResource* geometry = MakeResource("test.geometry", z::ShaderStage::GEOMETRY, "void main() {}", {});
    z::ShaderResource* unknown = MakeResource("test.unknown", z::ShaderStage::UNKNOWN, "void main() {}", {});

    // A geometry resource gets a GL shader object only on GL3 and ES3, and an unknown stage never
    // does.
    EXPECT_EQ(device->GetShader(geometry)->name != 0, full);
    EXPECT_EQ(device->GetShader(unknown)->name, 0u);
}
