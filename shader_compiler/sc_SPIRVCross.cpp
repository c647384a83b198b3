/*
 * Translates SPIR-V words into shader text with SPIRV-Cross: HLSL for "DX9", GLSL for "V", "GL2",
 * "GL3", "GL4", "ES2" and "ES3", C++ for "CPP" and Metal for "MTL". A profile not in that list
 * gives an empty string rather than an error. Metal output renumbers each sampled image by the
 * number that ends its name and moves the push-constant block to buffer 16. Reflect reports stage
 * input and output locations and the same trailing number for each sampled image. The singleton
 * holds no state, and each call builds its own compiler from the words it is given.
 */
#include "sc_SPIRVCross.h"

#include <spirv_cross/spirv_cpp.hpp>
#include <spirv_cross/spirv_glsl.hpp>
#include <spirv_cross/spirv_hlsl.hpp>
#include <spirv_cross/spirv_msl.hpp>

#include <cctype>

namespace sc
{
namespace
{

// The number that ends a name ("texture0" -> 0), or -1.
int TrailingNumber(const std::string& name)
{
    size_t start = name.size();
    // Walks back over the trailing digits. "texture12" stops at index 7 and gives 12, "a007" gives
    // 7, and "tex" leaves start at the end and gives -1.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    // More than nine digits is rejected so std::stoi cannot overflow an int: the largest
    // nine-digit value is 999999999.
    if (start == name.size() || name.size() - start > 9)
        return -1;
    return std::stoi(name.substr(start));
}

// Vertex inputs and fragment outputs keep theirs: only values between stages match by name.
void UnsetVaryingLocations(spirv_cross::CompilerGLSL& compiler)
{
    // The vertex stage keeps its input locations and the fragment stage keeps its output
    // locations; every other stage input and output loses its Location decoration, so the emitted
    // GLSL carries no layout location for it.
    const spv::ExecutionModel model = compiler.get_execution_model();
    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();
    if (model != spv::ExecutionModelVertex)
    {
        for (const spirv_cross::Resource& input : resources.stage_inputs)
            compiler.unset_decoration(input.id, spv::DecorationLocation);
    }
    if (model != spv::ExecutionModelFragment)
    {
        for (const spirv_cross::Resource& output : resources.stage_outputs)
            compiler.unset_decoration(output.id, spv::DecorationLocation);
    }
}

std::string CompileGLSL(const std::vector<std::uint32_t>& spirv, int version, bool es, bool pack420,
                        bool varyingsByName)
{
    spirv_cross::CompilerGLSL compiler(spirv);
    // Must run before compile(), since decorations are read when the text is emitted.
    if (varyingsByName)
        UnsetVaryingLocations(compiler);
    spirv_cross::CompilerGLSL::Options options = compiler.get_common_options();
    options.version = static_cast<std::uint32_t>(version);
    options.es = es;
    options.enable_420pack_extension = pack420;
    compiler.set_common_options(options);
    return compiler.compile();
}

std::string CompileMSL(const std::vector<std::uint32_t>& spirv)
{
    spirv_cross::CompilerMSL compiler(spirv);
    spirv_cross::ShaderResources resources = compiler.get_shader_resources();
    for (const spirv_cross::Resource& sampler : resources.sampled_images)
    {
        // Sampled images without a trailing number keep their own set and binding.
        const int n = TrailingNumber(sampler.name);
        if (n < 0)
            continue;
        // For "texture0" this maps set 1, binding 1 in the fragment stage to Metal texture 0 and
        // sampler 0: binding n + 1, slot n.
        spirv_cross::MSLResourceBinding binding;
        binding.stage = spv::ExecutionModelFragment;
        binding.desc_set = 1;
        binding.binding = static_cast<std::uint32_t>(n + 1);
        binding.msl_buffer = 0;
        binding.msl_texture = static_cast<std::uint32_t>(n);
        binding.msl_sampler = static_cast<std::uint32_t>(n);
        compiler.add_msl_resource_binding(binding);
        // The image's own decorations are rewritten to set 1, binding n + 1, so that they match
        // the binding entry just added.
        compiler.set_decoration(sampler.id, spv::DecorationDescriptorSet, 1);
        compiler.set_decoration(sampler.id, spv::DecorationBinding, static_cast<std::uint32_t>(n + 1));
    }
    resources = compiler.get_shader_resources();
    for (const spirv_cross::Resource& block : resources.push_constant_buffers)
    {
        // Only the members the shader actually uses lose their Offset decoration.
        for (const spirv_cross::BufferRange& range : compiler.get_active_buffer_ranges(block.id))
            compiler.unset_member_decoration(block.base_type_id, range.index, spv::DecorationOffset);
    }
    // The push-constant block is given Metal buffer 16 in the vertex, fragment and compute stages
    // alike.
    for (const spv::ExecutionModel model :
         {spv::ExecutionModelVertex, spv::ExecutionModelFragment, spv::ExecutionModelGLCompute})
    {
        spirv_cross::MSLResourceBinding binding;
        binding.stage = model;
        binding.desc_set = spirv_cross::kPushConstDescSet;
        binding.binding = spirv_cross::kPushConstBinding;
        binding.msl_buffer = 16;
        binding.msl_texture = 0;
        binding.msl_sampler = 0;
        compiler.add_msl_resource_binding(binding);
    }
    return compiler.compile();
}

}

SPIRVCross& SPIRVCross::Instance()
{
    static SPIRVCross instance;
    return instance;
}

std::string SPIRVCross::Compile(const std::vector<std::uint32_t>& spirv, const std::string& profile, int v,
                                bool varyingsByName) const
{
    if (profile == "DX9")
    {
        spirv_cross::CompilerHLSL compiler(spirv);
        spirv_cross::CompilerHLSL::Options options = compiler.get_hlsl_options();
        // For every profile a v of 0 picks a default: DX9 shader model 30, V 420, GL2 120, GL3
        // 150, GL4 410, ES2 100, ES3 300. So Compile(words, "GL3", 0) emits version 150.
        options.shader_model = static_cast<std::uint32_t>(v != 0 ? v : 30);
        options.point_size_compat = true;
        compiler.set_hlsl_options(options);
        return compiler.compile();
    }
    // "V", "GL4", "ES2" and "ES3" turn on the 420pack option; "GL2" and "GL3" leave it off, and
    // only "ES2" and "ES3" set ES output.
    if (profile == "V")
        return CompileGLSL(spirv, v != 0 ? v : 420, false, true, varyingsByName);
    if (profile == "GL2")
        return CompileGLSL(spirv, v != 0 ? v : 120, false, false, varyingsByName);
    if (profile == "GL3")
        return CompileGLSL(spirv, v != 0 ? v : 150, false, false, varyingsByName);
    if (profile == "GL4")
        return CompileGLSL(spirv, v != 0 ? v : 410, false, true, varyingsByName);
    if (profile == "ES2")
        return CompileGLSL(spirv, v != 0 ? v : 100, true, true, varyingsByName);
    if (profile == "ES3")
        return CompileGLSL(spirv, v != 0 ? v : 300, true, true, varyingsByName);
    if (profile == "CPP")
    {
        // "CPP" and "MTL" ignore v and varyingsByName, and "DX9" ignores varyingsByName.
        spirv_cross::CompilerCPP compiler(spirv);
        return compiler.compile();
    }
    if (profile == "MTL")
        return CompileMSL(spirv);
    return {};
}

std::map<std::string, int> SPIRVCross::Reflect(const std::vector<std::uint32_t>& spirv) const
{
    std::map<std::string, int> names;
    spirv_cross::Compiler compiler(spirv);
    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();
    // Inputs are read before outputs, so an output with the same name as an input overwrites its
    // location in the map.
    for (const auto* list : {&resources.stage_inputs, &resources.stage_outputs})
    {
        for (const spirv_cross::Resource& resource : *list)
            names[resource.name] = static_cast<int>(compiler.get_decoration(resource.id, spv::DecorationLocation));
    }
    for (const spirv_cross::Resource& resource : resources.sampled_images)
        names[resource.name] = TrailingNumber(resource.name);
    return names;
}

}
