#pragma once
#include "sc_Stage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sc
{

// Compiles GLSL with glslang (Debian's glslang 12, default resource limits). The first
// Instance() call initialises the glslang process, safely against concurrent first use; it is
// finalised at process exit. The operations keep no state between calls.
class GLSLang
{
public:
    static GLSLang& Instance();

    // Vulkan-rules GLSL ("V") to SPIR-V words. On failure messages hold the log; on success
    // the SPIR-V builder's messages.
    bool CompileToSPIRV(Stage stage, const std::string& source, std::vector<std::uint32_t>& spirv,
                        std::string& messages);
    // Parses one source with the default rules; log is the shader's information log.
    bool Validate(Stage stage, const std::string& source, std::string& log);
    // Sources and logs in stage order: vertex, fragment, geometry, tessellation control,
    // tessellation evaluation, compute. Every present source is parsed; the program is linked
    // only when all parse.
    bool LinkProgram(const std::array<std::string, 6>& sources, std::array<std::string, 6>& logs,
                     std::string& linkLog);

private:
    GLSLang();
    ~GLSLang();
};

}
