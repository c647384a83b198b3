/*
 * Wraps glslang for three jobs: compiling a Vulkan-rules GLSL source to SPIR-V words, parsing one
 * source to report errors, and parsing and linking up to six stage sources as one program. Each
 * job builds its own shader and program objects and passes the text through Parse, which applies
 * the default resource limits and assumes version 100 when the text has no "#version" line. Stage
 * values map to glslang languages through ToLanguage; CompileToSPIRV and Validate stop early on a
 * stage it does not know. The glslang process is set up in the singleton's constructor and torn
 * down in its destructor, so every job runs after setup.
 */
#include "sc_GLSLang.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <memory>

namespace sc
{
namespace
{

// Stage::NONE, or any value not listed, yields EShLangCount, the marker CompileToSPIRV and
// Validate test for.
EShLanguage ToLanguage(Stage stage)
{
    switch (stage)
    {
    case Stage::VERTEX: return EShLangVertex;
    case Stage::FRAGMENT: return EShLangFragment;
    case Stage::GEOMETRY: return EShLangGeometry;
    case Stage::TESS_CONTROL: return EShLangTessControl;
    case Stage::TESS_EVAL: return EShLangTessEvaluation;
    case Stage::COMPUTE: return EShLangCompute;
    default: return EShLangCount;
    }
}

// Used when a text has no "#version" line.
constexpr int kDefaultVersion = 100;

// The length is passed explicitly, so glslang reads exactly source.size() bytes; text and length
// only need to live until parse returns, which happens inside this call.
bool Parse(glslang::TShader& shader, const std::string& source, EShMessages messages)
{
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    shader.setStringsWithLengths(&text, &length, 1);
    return shader.parse(GetDefaultResources(), kDefaultVersion, false, messages);
}

}

GLSLang& GLSLang::Instance()
{
    // A function-local static: initialised once even when threads race to the first call.
    static GLSLang instance;
    return instance;
}

GLSLang::GLSLang()
{
    glslang::InitializeProcess();
}

GLSLang::~GLSLang()
{
    glslang::FinalizeProcess();
}

bool GLSLang::CompileToSPIRV(Stage stage, const std::string& source, std::vector<std::uint32_t>& spirv,
                             std::string& messages)
{
    // Cleared first so that every failing return leaves spirv empty.
    spirv.clear();
    const EShLanguage language = ToLanguage(stage);
    if (language == EShLangCount)
    {
        messages = "ERROR: unknown shader stage";
        return false;
    }
    // The same SPIR-V and Vulkan rules are used for both parsing and linking.
    const auto rules = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules);
    glslang::TShader shader(language);
    if (!Parse(shader, source, rules))
    {
        messages = shader.getInfoLog();
        return false;
    }
    glslang::TProgram program;
    program.addShader(&shader);
    // Linking is required even for one shader: the intermediate that GlslangToSpv reads is taken
    // from the program.
    if (!program.link(rules))
    {
        messages = program.getInfoLog();
        return false;
    }
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(language), spirv, &logger);
    // On success messages hold the builder's log, which may be empty or hold warnings; they do not
    // turn success into failure.
    messages = logger.getAllMessages();
    return true;
}

bool GLSLang::Validate(Stage stage, const std::string& source, std::string& log)
{
    const EShLanguage language = ToLanguage(stage);
    if (language == EShLangCount)
    {
        log = "ERROR: unknown shader stage";
        return false;
    }
    glslang::TShader shader(language);
    // Default rules, with no SPIR-V or Vulkan checks; the log is returned whether or not parsing
    // succeeded.
    const bool parsed = Parse(shader, source, EShMsgDefault);
    log = shader.getInfoLog();
    return parsed;
}

bool GLSLang::LinkProgram(const std::array<std::string, 6>& sources, std::array<std::string, 6>& logs,
                          std::string& linkLog)
{
    // Index i of sources and logs belongs to stage kOrder[i], matching the order in the header.
    static constexpr Stage kOrder[6] = {Stage::VERTEX, Stage::FRAGMENT, Stage::GEOMETRY,
                                        Stage::TESS_CONTROL, Stage::TESS_EVAL, Stage::COMPUTE};
    // The program refers to its shaders, so they live as long as it does.
    std::vector<std::unique_ptr<glslang::TShader>> shaders;
    glslang::TProgram program;
    bool allParsed = true;
    for (size_t i = 0; i < 6; ++i)
    {
        // An empty source is skipped: it adds nothing to the program and its log entry is left as
        // the caller passed it.
        if (sources[i].empty())
            continue;
        auto shader = std::make_unique<glslang::TShader>(ToLanguage(kOrder[i]));
        const bool parsed = Parse(*shader, sources[i], EShMsgDefault);
        logs[i] = shader->getInfoLog();
        if (parsed)
            program.addShader(shader.get());
        else
            allParsed = false;
        // Shaders that fail to parse are kept too, so all stay owned until the function returns,
        // after the program.
        shaders.push_back(std::move(shader));
    }
    // Linking is skipped if any source failed; linkLog is then left untouched.
    if (!allParsed)
        return false;
    const bool linked = program.link(EShMsgDefault);
    linkLog = program.getInfoLog();
    return linked;
}

}
