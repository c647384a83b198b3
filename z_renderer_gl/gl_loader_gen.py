#!/usr/bin/env python3
"""Writes one back end's OpenGL loader from the Khronos registry (gl.xml).

The loader declares, inside the back end's own namespace, the GL types, every enumerant of
the registry as a constant, one function pointer per command of the base API and of the
listed extensions, exts::var_<EXT> flags, and sys::LoadFunctions(), which resolves the
pointers through glfwGetProcAddress for the current context. Pointers are plain variables so
that tests can put recording shims in front of them.
"""
import argparse
import os
import sys
import xml.etree.ElementTree as ET

TYPES = """\
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLvoid = void;
using GLbyte = signed char;
using GLubyte = unsigned char;
using GLshort = short;
using GLushort = unsigned short;
using GLint = int;
using GLuint = unsigned int;
using GLclampx = int;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLchar = char;
using GLcharARB = char;
using GLhandleARB = unsigned int;
using GLhalf = unsigned short;
using GLhalfARB = unsigned short;
using GLhalfNV = unsigned short;
using GLfixed = int;
using GLintptr = std::ptrdiff_t;
using GLintptrARB = std::ptrdiff_t;
using GLsizeiptr = std::ptrdiff_t;
using GLsizeiptrARB = std::ptrdiff_t;
using GLint64 = std::int64_t;
using GLint64EXT = std::int64_t;
using GLuint64 = std::uint64_t;
using GLuint64EXT = std::uint64_t;
using GLsync = struct __GLsync*;
using GLeglImageOES = void*;
using GLeglClientBufferEXT = void*;
using GLvdpauSurfaceNV = GLintptr;
using GLDEBUGPROC = void (*)(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar*, const void*);
using GLDEBUGPROCARB = GLDEBUGPROC;
using GLDEBUGPROCKHR = GLDEBUGPROC;
using GLDEBUGPROCAMD = void (*)(GLuint, GLenum, GLenum, GLsizei, const GLchar*, void*);
using GLVULKANPROCNV = void (*)();
"""


def parse_version(text):
    major, minor = text.split(".")
    return int(major), int(minor)


def c_decl(element):
    """The C type of a <proto> or <param>, without its name."""
    parts = [element.text or ""]
    for child in element:
        if child.tag != "name":
            parts.append(child.text or "")
        parts.append(child.tail or "")
    return " ".join("".join(parts).split()).replace(" *", "*")


def matches(element, api, profile):
    element_api = element.get("api")
    if element_api is not None and element_api != api:
        return False
    element_profile = element.get("profile")
    return element_profile is None or profile is None or element_profile == profile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--registry", required=True)
    parser.add_argument("--api", required=True, choices=["gl", "gles2"])
    parser.add_argument("--version", required=True)
    parser.add_argument("--profile", choices=["core", "compatibility"])
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--query", required=True, choices=["string", "stringi"])
    parser.add_argument("--extensions", default="")
    parser.add_argument("--commands", default="",
                        help="further commands the shared code names; resolved like the rest")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    root = ET.parse(args.registry).getroot()
    wanted_version = parse_version(args.version)
    extensions = [e for e in args.extensions.replace(";", " ").split() if e]

    commands = {}
    for command in root.find("commands"):
        proto = command.find("proto")
        name = proto.find("name").text
        params = [c_decl(p) for p in command.findall("param")]
        commands[name] = (c_decl(proto), params)

    wanted = []
    seen = set()

    def want(name):
        if name not in seen and name in commands:
            seen.add(name)
            wanted.append(name)

    removed = set()
    for feature in root.findall("feature"):
        if feature.get("api") != args.api or parse_version(feature.get("number")) > wanted_version:
            continue
        for block in feature.findall("require"):
            if matches(block, args.api, args.profile):
                for c in block.findall("command"):
                    want(c.get("name"))
        for block in feature.findall("remove"):
            if args.profile is not None and block.get("profile") == args.profile:
                for c in block.findall("command"):
                    removed.add(c.get("name"))
    wanted = [c for c in wanted if c not in removed]
    seen = set(wanted)

    registry_extensions = {e.get("name"): e for e in root.find("extensions")}
    for ext in extensions:
        element = registry_extensions.get(ext)
        if element is None:
            continue
        for block in element.findall("require"):
            if matches(block, args.api, args.profile):
                for c in block.findall("command"):
                    want(c.get("name"))

    for name in args.commands.replace(";", " ").split():
        if name not in commands:
            sys.exit("gl_loader_gen.py: no command %s in the registry" % name)
        want(name)

    enums = {}
    for group in root.findall("enums"):
        for e in group.findall("enum"):
            name = e.get("name")
            if e.get("api") is not None and e.get("api") != args.api:
                continue
            if name in enums and e.get("api") is None:
                continue
            enums[name] = (int(e.get("value"), 0), e.get("type"))

    ns = args.namespace
    header = ["// Generated by gl_loader_gen.py from the Khronos registry; do not edit.",
              "#pragma once", "#include <cstddef>", "#include <cstdint>", "",
              "namespace %s::gl" % ns, "{", "", TYPES]
    for name in sorted(enums):
        value, kind = enums[name]
        if kind == "ull":
            header.append("inline constexpr GLuint64 %s = 0x%XULL;" % (name, value))
        elif value < 0:
            header.append("inline constexpr GLint %s = %d;" % (name, value))
        else:
            header.append("inline constexpr GLenum %s = 0x%X;" % (name, value))
    header.append("")
    for name in wanted:
        result, params = commands[name]
        header.append("using PFN_%s = %s (*)(%s);" % (name, result, ", ".join(params)))
        header.append("extern PFN_%s %s;" % (name, name))
    header.append("")
    header.append("namespace exts")
    header.append("{")
    for ext in extensions:
        header.append("extern bool var_%s;" % ext)
    header.append("// Every flag of the list with its name, in the list's order.")
    header.append("struct Flag { const char* name; bool* value; };")
    header.append("inline constexpr std::size_t kFlagCount = %d;" % len(extensions))
    header.append("extern const Flag kFlags[%d];" % max(1, len(extensions)))
    header.append("}")
    header.append("")
    header.append("namespace sys")
    header.append("{")
    header.append("// Resolves every pointer for the current context and sets the extension flags.")
    header.append("// False only when the extension query itself cannot be resolved.")
    header.append("bool LoadFunctions();")
    header.append("// The context's version as the loader found it (0 before loading).")
    header.append("int GetMajorVersion();")
    header.append("int GetMinorVersion();")
    header.append("}")
    header.append("")
    header.append("}")

    source = ["// Generated by gl_loader_gen.py from the Khronos registry; do not edit.",
              '#include "z_GLLoader.h"', "",
              "#define GLFW_INCLUDE_NONE", "#include <GLFW/glfw3.h>", "",
              "#include <cstdlib>", "#include <cstring>", "#include <string>", "",
              "namespace %s::gl" % ns, "{", ""]
    for name in wanted:
        source.append("PFN_%s %s = nullptr;" % (name, name))
    source.append("")
    source.append("namespace exts")
    source.append("{")
    for ext in extensions:
        source.append("bool var_%s = false;" % ext)
    if extensions:
        source.append("const Flag kFlags[%d] = {" % len(extensions))
        for ext in extensions:
            source.append('    {"%s", &var_%s},' % (ext, ext))
        source.append("};")
    else:
        source.append("const Flag kFlags[1] = {{nullptr, nullptr}};")
    source.append("}")
    source.append("")
    source.append("namespace sys")
    source.append("{")
    source.append("namespace")
    source.append("{")
    source.append("int majorVersion = 0;")
    source.append("int minorVersion = 0;")
    source.append("")
    source.append("template <class F>")
    source.append("F Resolve(const char* name)")
    source.append("{")
    source.append("    return reinterpret_cast<F>(glfwGetProcAddress(name));")
    source.append("}")
    source.append("")
    source.append("void SetFlag(const char* name, std::size_t length)")
    source.append("{")
    source.append("    for (std::size_t i = 0; i < exts::kFlagCount; ++i)")
    source.append("    {")
    source.append("        const char* flag = exts::kFlags[i].name;")
    source.append("        if (std::strlen(flag) == length && std::strncmp(flag, name, length) == 0)")
    source.append("            *exts::kFlags[i].value = true;")
    source.append("    }")
    source.append("}")
    source.append("")
    parse_text = args.query == "string" and args.api == "gl"
    if parse_text:
        source.append("// Whole-word text after the first '.' up to a space, as a number; 0 when absent.")
        source.append("void ParseVersionText(const char* text)")
        source.append("{")
        source.append("    majorVersion = 0;")
        source.append("    minorVersion = 0;")
        source.append("    if (text == nullptr)")
        source.append("        return;")
        source.append("    const char* dot = std::strchr(text, '.');")
        source.append("    if (dot == nullptr)")
        source.append("        return;")
        source.append("    for (const char* p = text; p < dot && *p >= '0' && *p <= '9'; ++p)")
        source.append("        majorVersion = majorVersion * 10 + (*p - '0');")
        source.append("    for (const char* p = dot + 1; *p >= '0' && *p <= '9'; ++p)")
        source.append("        minorVersion = minorVersion * 10 + (*p - '0');")
        source.append("}")
    source.append("}")
    source.append("")
    source.append("int GetMajorVersion() { return majorVersion; }")
    source.append("int GetMinorVersion() { return minorVersion; }")
    source.append("")
    source.append("bool LoadFunctions()")
    source.append("{")
    for name in wanted:
        source.append('    %s = Resolve<PFN_%s>("%s");' % (name, name, name))
    source.append("    for (std::size_t i = 0; i < exts::kFlagCount; ++i)")
    source.append("        *exts::kFlags[i].value = false;")
    if args.query == "stringi":
        source.append("    if (glGetIntegerv == nullptr || glGetStringi == nullptr)")
        source.append("        return false;")
        if args.api == "gl":
            source.append("    majorVersion = 0;")
            source.append("    minorVersion = 0;")
            source.append("    glGetIntegerv(GL_MAJOR_VERSION, &majorVersion);")
            source.append("    glGetIntegerv(GL_MINOR_VERSION, &minorVersion);")
        source.append("    GLint count = 0;")
        source.append("    glGetIntegerv(GL_NUM_EXTENSIONS, &count);")
        source.append("    for (GLint i = 0; i < count; ++i)")
        source.append("    {")
        source.append("        const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));")
        source.append("        if (name != nullptr)")
        source.append("            SetFlag(name, std::strlen(name));")
        source.append("    }")
    else:
        source.append("    if (glGetString == nullptr)")
        source.append("        return false;")
        if args.api == "gl":
            source.append("    ParseVersionText(reinterpret_cast<const char*>(glGetString(GL_VERSION)));")
        source.append("    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));")
        source.append("    for (const char* p = list; p != nullptr && *p != '\\0';)")
        source.append("    {")
        source.append("        const char* end = std::strchr(p, ' ');")
        source.append("        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - p) : std::strlen(p);")
        source.append("        if (length > 0)")
        source.append("            SetFlag(p, length);")
        source.append("        p = end != nullptr ? end + 1 : p + length;")
        source.append("    }")
    source.append("    return true;")
    source.append("}")
    source.append("}")
    source.append("")
    source.append("}")

    os.makedirs(args.out, exist_ok=True)
    for file_name, lines in (("z_GLLoader.h", header), ("z_GLLoader.cpp", source)):
        path = os.path.join(args.out, file_name)
        text = "\n".join(lines) + "\n"
        old = None
        if os.path.exists(path):
            with open(path) as f:
                old = f.read()
        if old != text:
            with open(path, "w") as f:
                f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
