// Construction, initialisation and destruction of the render device, and its render contexts.
// The object tables live in z_RenderDeviceTables_GL.cpp, the shader checks in
// z_RenderDeviceChecks_GL.cpp.
#include "z_RenderDevice_GL.h"

#include "z_GLInfo.h"
#include "z_GLMember.h"
#include "z_Log.h"
#include "z_NativeRenderContext_GLFW.h"
#include "z_RenderContext_GL.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>
#include <Poco/Types.h>

#include <cstdlib>
#include <unordered_set>

namespace z::ZGL
{
using namespace gl;

namespace
{

const char* const kRule = "////////////////////////////////////////////////////////////////////////////////";

}

PdrRenderDevice::PdrRenderDevice()
    : RenderDevice(member::kRegistryName),
      logger(z::GetLogger(std::string("z.") + member::kChannelName + ".PdrRenderDevice"))
{
    // Logs the object's address as its id.
    LogDebug(logger, "CONSTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    // Any exception from Init is rethrown once the first context has been freed here.
    try
    {
        Init();
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws.
        delete firstContext;
        firstContext = nullptr;
        throw;
    }
}

void PdrRenderDevice::Init()
{
    LogNotice(logger, "Init...");

    // Made with default options and no context to share with. It comes before the entry points are
    // loaded and before every glGetString and glGetIntegerv below.
    firstContext = new PdrNativeRenderContext(Options(), nullptr);
    // A first context without a window throws, which the constructor turns into a failed
    // construction.
    if (!firstContext->Ok())
        throw Poco::IOException(std::string("No window for the first context of ") + member::kRegistryName);

    properties["api"] = std::string(member::kApi);

    if (!sys::LoadFunctions())
    {
        LogFatal(logger, member::kLoadFailedText);
        // std::exit unwinds nothing, so the constructor's catch does not run on this path.
        std::exit(1);
    }

    // The first context's window pointer is published as a 64-bit integer property.
    properties["window"] = static_cast<Poco::Int64>(reinterpret_cast<std::intptr_t>(firstContext->window));

    infoStrings["VERSION"] = info::DriverString(glGetString(GL_VERSION));
    infoStrings["VENDOR"] = info::DriverString(glGetString(GL_VENDOR));
    infoStrings["RENDERER"] = info::DriverString(glGetString(GL_RENDERER));
    infoStrings["SHADING_LANGUAGE_VERSION"] = info::DriverString(glGetString(GL_SHADING_LANGUAGE_VERSION));

    // Checked first so the block of lines is not built when notice logging is off.
    if (logger.notice())
    {
        LogNotice(logger, kRule);
        LogNotice(logger, "VERSION                  : " + infoStrings["VERSION"]);
        LogNotice(logger, "VENDOR                   : " + infoStrings["VENDOR"]);
        LogNotice(logger, "RENDERER                 : " + infoStrings["RENDERER"]);
        LogNotice(logger, "SHADING_LANGUAGE_VERSION : " + infoStrings["SHADING_LANGUAGE_VERSION"]);
        LogNotice(logger, kRule);
    }

    // The limits every member has; the member adds its own.
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, capabilities.MAX_VIEWPORT_DIMS);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &capabilities.MAX_RENDERBUFFER_SIZE);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &capabilities.MAX_TEXTURE_SIZE);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &capabilities.MAX_CUBE_MAP_TEXTURE_SIZE);
    glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &capabilities.MAX_TEXTURE_UNITS_VERTEX);
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &capabilities.MAX_TEXTURE_UNITS_FRAGMENT);
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &capabilities.MAX_VERTEX_ATTRIBUTES);
    member::QueryLimits(capabilities);

    const member::Versions versions =
        member::ParseVersions(infoStrings["VERSION"], infoStrings["SHADING_LANGUAGE_VERSION"]);
    properties["majorversion"] = versions.major;
    properties["minorversion"] = versions.minor;
    LogDebug(logger, "Parsed version: %?d.%?d", versions.major, versions.minor);
    // shadingversion is set only when the shading string parsed, so readers must allow it to be
    // absent.
    if (versions.hasShading)
    {
        properties["shadingversion"] = versions.shading;
        LogDebug(logger, "Parsed shadingLanguageVersion: %?d", versions.shading);
    }

    // Filled only for members that list extensions. Otherwise it stays empty and has() answers
    // from exts::kFlags.
    std::unordered_set<std::string> listed;
    if (member::kListsExtensions)
    {
        const std::vector<std::string> tokens = info::SplitExtensions(info::DriverString(glGetString(GL_EXTENSIONS)));
        if (logger.notice())
        {
            LogNotice(logger, "OpenGL ES Extensions:");
            LogNotice(logger, kRule);
            for (const std::string& token : tokens)
                LogNotice(logger, token);
            LogNotice(logger, kRule);
        }
        listed.insert(tokens.begin(), tokens.end());
    }
    // Answers whether an extension is present. With listing, it checks the driver's tokens.
    // Otherwise it uses the value of the kFlags entry with exactly that name, and false when no
    // entry has it.
    const auto has = [&listed](const char* name) {
        if (member::kListsExtensions)
            return listed.count(name) > 0;
        for (const exts::Flag& flag : exts::kFlags)
        {
            if (flag.name != nullptr && std::string(flag.name) == name)
                return *flag.value;
        }
        return false;
    };
    // Order matters: the framebuffer check below reads the FRAMEBUFFER_OBJECT decided here, and
    // the late limits are queried only after the capabilities are known.
    member::DecideCapabilities(versions, has, capabilities);
    if (member::kRequiresFramebufferObject && !capabilities.FRAMEBUFFER_OBJECT)
    {
        LogFatal(logger, "FRAMEBUFFER OBJECT NOT SUPPORTED!");
        // Like a failed load, this ends the process instead of throwing.
        std::exit(1);
    }
    member::QueryLateLimits(capabilities);

    capabilities.Log(logger);
    if (logger.notice())
    {
        LogNotice(logger, kRule);
        LogNotice(logger, "Init... DONE!");
    }
}

PdrRenderDevice::~PdrRenderDevice()
{
    LogDebug(logger, "DESTRUCT: ID[%?d]", reinterpret_cast<std::intptr_t>(this));
    delete firstContext;
    firstContext = nullptr;
    // Its GL calls go to whichever context is current; every context shares these objects.
    ReleaseAll();
    // The base detaches the contexts that outlive the device.
}

RenderContext* PdrRenderDevice::CreateRenderContext(const Options& options)
{
    try
    {
        // The options are merged by MergeContextOptions before the context is made. Only Poco
        // exceptions become a null result; any other exception propagates.
        return Adopt(new PdrRenderContext(this, MergeContextOptions(options)));
    }
    catch (const Poco::Exception& e)
    {
        LogError(logger, "CreateRenderContext failed: " + e.displayText());
        return nullptr;
    }
}

std::vector<PdrRenderContext*> PdrRenderDevice::LiveContexts() const
{
    std::vector<PdrRenderContext*> live;
    // A copy of the base's context list, cast to this member's type. The cast holds for contexts
    // made by CreateRenderContext, which makes only PdrRenderContext objects.
    for (RenderContext* context : contexts)
        live.push_back(static_cast<PdrRenderContext*>(context));
    return live;
}

}
