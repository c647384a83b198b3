// z::Resources: reading and writing shader libraries.
#include "z_Resources.h"

#include "z_Codec.h"
#include "z_File.h"
#include "z_Log.h"
#include "z_RenderDevice.h"
#include "z_ShaderResource.h"
#include "z_XML.h"
#include "z_XMLParsedDocument.h"

#include <Poco/AutoPtr.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Format.h>
#include <Poco/Logger.h>
#include <Poco/SAX/SAXException.h>

#include <memory>

namespace z
{
namespace
{

// The same six characters that std::isspace accepts in the C locale.
constexpr const char* kBlanks = " \t\n\r\v\f";

std::string TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    // When the text is empty or all blanks, this returns an empty string instead of calling substr
    // with npos, which would throw.
    return first == std::string::npos ? std::string() : text.substr(first);
}

// The attribute, or false when the element has none (an empty value is a value).
bool Attribute(const Poco::XML::Element* element, const std::string& name, std::string& out)
{
    if (!element->hasAttribute(name))
        return false;
    out = element->getAttribute(name);
    return true;
}


}

void Resources::LoadShaderLibrary(const std::string& text)
{
    LoadLibraryText(text, 0);
}

void Resources::LoadShaderLibraryFromMemory(const char* data, std::size_t size)
{
    // Null or empty input is dropped without a log. The copy keeps every byte, embedded zeros
    // included.
    if (data == nullptr || size == 0)
        return;
    LoadLibraryText(std::string(data, size), 0);
}

// Text whose first character is 'x' is taken as compressed, so it is inflated and fed back in one
// level deeper. For example, text compressed twice is read at depths 0, 1 and 2, and parsed at
// depth 2 if kMaxLibraryNesting allows it. Only SAX and XML parse errors are logged and dropped
// here; other exceptions reach the caller.
void Resources::LoadLibraryText(const std::string& text, int depth)
{
    if (text.empty())
        return;
    if (text[0] == 'x')
    {
        // Each level is bounded by the inflater's cap; the depth bounds the levels.
        if (depth >= kMaxLibraryNesting)
        {
            LogError(logger, "Shader library is compressed too many times over; not loaded");
            return;
        }
        LoadLibraryText(DecompressString(text), depth + 1);
        return;
    }
    std::unique_ptr<XMLParsedDocument> document;
    try
    {
        // A library is a few levels deep; anything far deeper is not one.
        document = std::make_unique<XMLParsedDocument>(text, 64);
    }
    catch (const Poco::XML::SAXException& e)
    {
        LogError(logger, "Error parsing XML: '%s'", e.displayText());
        return;
    }
    catch (const Poco::XML::XMLException& e)
    {
        LogError(logger, "Error parsing XML: '%s'", e.displayText());
        return;
    }
    // The parsed document is owned by the unique_ptr, so ReadShaderLibrary must be done with it
    // before this function returns.
    ReadShaderLibrary(&document->GetDocument());
}

void Resources::LoadShaderLibraryFile(const std::string& path)
{
    bool isFile = false;
    try
    {
        // Poco::File can throw on a path it cannot examine. That case is treated the same as a
        // missing file.
        Poco::File file(path);
        isFile = file.exists() && file.isFile();
    }
    catch (const Poco::Exception&)
    {
        isFile = false;
    }
    if (!isFile)
    {
        LogError(logger, "Can't find file: '%s'", path);
        return;
    }
    std::string text;
    try
    {
        // Only Poco exceptions are caught. An empty file passes through and is ignored by
        // LoadLibraryText.
        text = ReadFile(path);
    }
    catch (const Poco::Exception&)
    {
        LogError(logger, "Can't read file: '%s'", path);
        return;
    }
    LoadLibraryText(text, 0);
}

void Resources::ReadShaderLibrary(const Poco::XML::Document* document)
{
    if (document == nullptr)
        throw Poco::NullPointerException("ReadShaderLibrary: no document");
    // getElementsByTagName finds every descendant shader element in document order, not only
    // direct children. A later shader with the same id therefore reloads the one read before it.
    Poco::AutoPtr<Poco::XML::NodeList> shaders = document->getElementsByTagName("shader");
    for (unsigned long i = 0; i < shaders->length(); ++i)
        ReadShaderNode(static_cast<const Poco::XML::Element*>(shaders->item(i)));
}

// A known id is reloaded in place. A stage mismatch aborts before anything changes. Otherwise the
// device's compiled form, the parameters and all sources are dropped and then read again. An
// unknown id gets a new resource, which is handed to Register at the end.
void Resources::ReadShaderNode(const Poco::XML::Element* shader)
{
    if (shader == nullptr)
        return;
    std::string id;
    std::string typeName;
    if (!Attribute(shader, "id", id) || !Attribute(shader, "type", typeName))
    {
        LogError(logger, "ReadShaderNode: shader element without id or type; skipped");
        return;
    }
    // An unrecognised type name becomes ShaderStage::UNKNOWN, and the shader is still loaded.
    const int stage = ShaderStage::FromName(typeName);
    RenderDevice* device = RenderDevice::GetInstance(false);
    ShaderResource* resource = GetShaderResource(id);
    if (resource != nullptr)
    {
        if (resource->stage != stage)
        {
            LogError(logger, "ReadShaderNode: Shader type differs from existing resource! Bailing reload!");
            return;
        }
        // Reloaded in place: existing instances keep pointing at the same object.
        if (device != nullptr)
            device->ReleaseShader(resource);
        resource->ClearParameters();
        // This also drops the entries FindShaderSource cached for this id (the compiled SPV and
        // the profile-version keys), so they are derived afresh from the new sources.
        sources[id].clear();
    }
    else
    {
        // A resource of another kind under this id gives way to the shader.
        if (HasResource(id))
            ReleaseResource(id);
        resource = new ShaderResource(id, stage);
    }
    ProfileSources& table = sources[id];
    Poco::AutoPtr<Poco::XML::NodeList> sourceNodes = shader->getElementsByTagName("source");
    for (unsigned long i = 0; i < sourceNodes->length(); ++i)
    {
        const auto* element = static_cast<const Poco::XML::Element*>(sourceNodes->item(i));
        std::string profile;
        if (!Attribute(element, "profile", profile))
        {
            LogError(logger, "ReadShaderNode: source without profile in '%s'; skipped", id);
            continue;
        }
        std::string text;
        XMLGetText(element, text);
        const std::string trimmed = TrimLeft(text);
        // SPV text, and MTL text whose trimmed form begins with the marker, is Base64-decoded from
        // the untrimmed text into raw bytes. Everything else is stored with its leading blanks
        // removed. When two sources name the same profile, the later one replaces the earlier.
        if (profile == "SPV" || (profile == "MTL" && trimmed.compare(0, 4, "TVRM") == 0))
            table[profile] = Base64Decode(text);
        else
            table[profile] = trimmed;
    }
    Poco::AutoPtr<Poco::XML::NodeList> parameterNodes = shader->getElementsByTagName("parameter");
    for (unsigned long i = 0; i < parameterNodes->length(); ++i)
    {
        const auto* element = static_cast<const Poco::XML::Element*>(parameterNodes->item(i));
        std::string parameterId;
        std::string parameterType;
        std::string parameterName;
        if (!Attribute(element, "id", parameterId) || !Attribute(element, "type", parameterType) ||
            !Attribute(element, "name", parameterName))
        {
            LogError(logger, "ReadShaderNode: parameter without id, type or name in '%s'; skipped", id);
            continue;
        }
        // The count is always 1 here. A repeated id is ignored by AddParameter, and an unknown
        // type name becomes NONE, whose size is 0.
        resource->AddParameter(parameterId, parameterName, ShaderParameterType::FromName(parameterType), 1);
    }
    Register(resource);
}

// An id with no shader resource gives an empty string. Parameters are written before sources.
// Every entry in the id's source table is written, including the ones FindShaderSource cached
// there.
std::string Resources::WriteShaderNode(const std::string& id) const
{
    const ShaderResource* resource = GetShaderResource(id);
    if (resource == nullptr)
        return {};
    std::string xml = "\n<shader id='" + XMLEscapeAttribute(id) + "' type='" +
                      XMLEscapeAttribute(ShaderStage::GetName(resource->stage)) + "'>\n";
    for (const ShaderResource::Parameter& parameter : resource->GetParameters())
    {
        xml += "<parameter id='" + XMLEscapeAttribute(parameter.id) + "' type='" +
               XMLEscapeAttribute(ShaderParameterType::GetName(parameter.type)) + "' name='" +
               XMLEscapeAttribute(parameter.name) + "'/>\n";
    }
    const auto it = sources.find(id);
    if (it != sources.end())
    {
        for (const auto& [profile, content] : it->second)
        {
            // SPIR-V and decoded Metal bytes go back as the Base64 the reader decodes.
            const bool encode = profile == "SPV" || (profile == "MTL" && content.compare(0, 3, "MTL") == 0);
            xml += "<source profile='" + XMLEscapeAttribute(profile) + "'>" +
                   XMLCDATA(encode ? Base64Encode(content) : content) + "</source>\n";
        }
    }
    xml += "</shader>\n";
    return xml;
}

void Resources::SetShaderSource(const std::string& id, const std::string& text, const std::string& profile)
{
    std::string key = profile;
    if (key.empty())
    {
        RenderDevice* device = RenderDevice::GetInstance(true);
        if (device == nullptr)
        {
            LogError(logger, "SetShaderSource: no render device to name the profile of '%s'", id);
            return;
        }
        // An empty profile takes the device's name. Without a device the source is dropped after
        // the log.
        key = device->GetName();
    }
    if (key == "ES2")
        key = "GL2";
    sources[id][key] = text;
}

void Resources::CopyShaderResource(const std::string& sourceId, const std::string& targetId)
{
    const ShaderResource* source = GetShaderResource(sourceId);
    // Nothing happens when the source is not a shader, or when the target id already belongs to a
    // resource of another kind.
    if (source == nullptr || (HasResource(targetId) && GetShaderResource(targetId) == nullptr))
        return;
    if (sourceId == targetId)
        return;
    CreateShaderResource(targetId, source->stage);
    ShaderResource* target = GetShaderResource(targetId);
    // The target takes the source's parameter declarations wholesale.
    target->SetParameters(source->GetParameters());
    ProfileSources copy;
    const auto it = sources.find(sourceId);
    if (it != sources.end())
        copy = it->second;
    // The target gets a copy of the whole table, so later edits to one id's sources leave the
    // other's alone. A source with no table gives the target an empty one.
    sources[targetId] = copy;
}

}
