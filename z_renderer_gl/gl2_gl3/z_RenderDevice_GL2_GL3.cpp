// What the two desktop members do alike on the device side: the version comes from the
// loader, the shading version from the driver string.
#include "z_GLInfo.h"
#include "z_GLMember.h"

namespace z::ZGL::member
{
using namespace gl;

Versions ParseVersions(const std::string&, const std::string& shadingVersion)
{
    Versions versions;
    versions.major = sys::GetMajorVersion();
    versions.minor = sys::GetMinorVersion();
    versions.shading = info::ParseShadingVersion(shadingVersion, 0);
    versions.hasShading = true;
    return versions;
}

}
