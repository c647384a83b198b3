// Builds a shader library from its manifest at build time:
//   sc_build_library <manifest.xml> <output.cpp> <namespace or -> <symbol> [--compress] [--keep-v]
// The manifest is a shader library whose shaders carry "V" sources (and text profiles stored as
// written). Each "V" is compiled to SPIR-V (stored as "SPV", Base64) and translated to HLSL
// shader model 3 ("DX9") where the translation succeeds. --keep-v keeps the "V" sources and
// stores no "SPV" (the test library); --compress stores the library as one zlib stream.
// A "V" that does not compile fails the build with glslang's log. Writes a C++ file defining
// <namespace>::<symbol> (the bytes) and <symbol>Size.
#include "sc_GLSLang.h"
#include "sc_SPIRVCross.h"

#include <Poco/AutoPtr.h>
#include <Poco/Base64Encoder.h>
#include <Poco/DOM/DOMParser.h>
#include <Poco/DOM/Document.h>
#include <Poco/DOM/Element.h>
#include <Poco/DOM/NodeList.h>
#include <Poco/Exception.h>
#include <zlib.h>

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

sc::Stage StageOf(const std::string& type)
{
    if (type == "VERTEX") return sc::Stage::VERTEX;
    if (type == "FRAGMENT") return sc::Stage::FRAGMENT;
    if (type == "GEOMETRY") return sc::Stage::GEOMETRY;
    if (type == "TESS_CONTROL") return sc::Stage::TESS_CONTROL;
    if (type == "TESS_EVAL") return sc::Stage::TESS_EVAL;
    if (type == "COMPUTE") return sc::Stage::COMPUTE;
    return sc::Stage::NONE;
}

std::string TrimLeft(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\n\r\v\f");
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string CDATA(const std::string& text)
{
    std::string out = "<![CDATA[";
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare(i, 3, "]]>") == 0)
        {
            out += "]]]]><![CDATA[>";
            i += 2;
        }
        else
        {
            out += text[i];
        }
    }
    return out + "]]>";
}

std::string Base64(const std::string& bytes)
{
    std::ostringstream stream;
    Poco::Base64Encoder encoder(stream);
    encoder.rdbuf()->setLineLength(72);
    encoder << bytes;
    encoder.close();
    return stream.str();
}

std::string Compress(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), 9) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

std::string BuildLibrary(const std::string& manifestPath, bool keepV)
{
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + manifestPath);
    std::stringstream text;
    text << in.rdbuf();
    Poco::XML::DOMParser parser;
    Poco::AutoPtr<Poco::XML::Document> document = parser.parseString(text.str());
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<root>\n";
    Poco::AutoPtr<Poco::XML::NodeList> shaders = document->getElementsByTagName("shader");
    for (unsigned long i = 0; i < shaders->length(); ++i)
    {
        const auto* shader = static_cast<const Poco::XML::Element*>(shaders->item(i));
        const std::string id = shader->getAttribute("id");
        const std::string type = shader->getAttribute("type");
        xml += "<!-- ============================================================ -->\n";
        xml += "<shader id='" + Escape(id) + "' type='" + Escape(type) + "'>\n";
        Poco::AutoPtr<Poco::XML::NodeList> parameters = shader->getElementsByTagName("parameter");
        for (unsigned long j = 0; j < parameters->length(); ++j)
        {
            const auto* p = static_cast<const Poco::XML::Element*>(parameters->item(j));
            xml += "<parameter id='" + Escape(p->getAttribute("id")) + "' type='" + Escape(p->getAttribute("type")) +
                   "' name='" + Escape(p->getAttribute("name")) + "'/>\n";
        }
        Poco::AutoPtr<Poco::XML::NodeList> sources = shader->getElementsByTagName("source");
        for (unsigned long j = 0; j < sources->length(); ++j)
        {
            const auto* s = static_cast<const Poco::XML::Element*>(sources->item(j));
            const std::string profile = s->getAttribute("profile");
            const std::string body = TrimLeft(s->innerText());
            if (profile != "V")
            {
                xml += "<source profile='" + Escape(profile) + "'>" + CDATA("\n" + body) + "</source>\n";
                continue;
            }
            std::vector<std::uint32_t> words;
            std::string messages;
            if (!sc::GLSLang::Instance().CompileToSPIRV(StageOf(type), body, words, messages))
                throw std::runtime_error("shader '" + id + "' does not compile:\n" + messages);
            if (keepV)
                xml += "<source profile='V'>" + CDATA("\n" + body) + "</source>\n";
            else
                xml += "<source profile='SPV'>" + CDATA("\n" + Base64(std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4))) + "</source>\n";
            try
            {
                const std::string hlsl = sc::SPIRVCross::Instance().Compile(words, "DX9", 30);
                xml += "<source profile='DX9'>" + CDATA("\n" + hlsl) + "</source>\n";
            }
            catch (const std::exception& e)
            {
                std::cerr << "sc_build_library: no DX9 text for '" << id << "': " << e.what() << "\n";
            }
        }
        xml += "</shader>\n";
    }
    return xml + "</root>\n";
}

void WriteCpp(const std::string& path, const std::string& ns, const std::string& symbol, const std::string& bytes)
{
    std::ostringstream out;
    out << "// Generated by sc_build_library; do not edit.\n#include <cstddef>\n\n";
    // "-" for the global namespace.
    if (ns != "-")
        out << "namespace " << ns << "\n{\n";
    // Named after the symbol: several libraries may share one compiler run.
    out << "namespace\n{\nconst unsigned char " << symbol << "Bytes[] = {";
    for (size_t i = 0; i < bytes.size(); ++i)
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<int>(static_cast<unsigned char>(bytes[i])) << ",";
    out << "\n    0};\n}\n\n";
    out << "extern const char* const " << symbol << ";\nextern const std::size_t " << symbol << "Size;\n";
    out << "const char* const " << symbol << " = reinterpret_cast<const char*>(" << symbol << "Bytes);\n";
    out << "const std::size_t " << symbol << "Size = " << bytes.size() << ";\n";
    if (ns != "-")
        out << "\n}\n";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

}

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::cerr << "usage: sc_build_library <manifest.xml> <output.cpp> <namespace> <symbol> [--compress] [--keep-v]\n";
        return 2;
    }
    bool compress = false;
    bool keepV = false;
    for (int i = 5; i < argc; ++i)
    {
        const std::string option = argv[i];
        compress = compress || option == "--compress";
        keepV = keepV || option == "--keep-v";
    }
    try
    {
        const std::string library = BuildLibrary(argv[1], keepV);
        WriteCpp(argv[2], argv[3], argv[4], compress ? Compress(library) : library);
    }
    catch (const Poco::Exception& e)
    {
        std::cerr << "sc_build_library: " << argv[1] << ": " << e.displayText() << "\n";
        return 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "sc_build_library: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
