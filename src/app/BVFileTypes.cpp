/*
 * Maps each BVFileType code to its list of file-name extensions. The lists sit in a function-local
 * static map, built on first use and only read afterwards. GetEntries hands out a copy of one
 * kind's list, and GetDialogOptions turns that list into a dialog request that holds just the
 * extensions and drops the descriptions.
 */
#include "BVFileTypes.h"

#include <map>

namespace
{

const std::map<int, BVFileTypes::Entries>& Table()
{
    // The lambda runs once, at the first call; C++ guarantees a single initialization even when
    // first calls happen at the same time.
    static const std::map<int, BVFileTypes::Entries> table = [] {
        // Gives every extension the same description; only the document kind passes one, so the
        // others get empty text.
        const auto plain = [](std::initializer_list<const char*> extensions, const char* description = "") {
            BVFileTypes::Entries entries;
            for (const char* extension : extensions)
                entries.emplace_back(extension, description);
            return entries;
        };
        std::map<int, BVFileTypes::Entries> built;
        // Shader sources are text too.
        built[BVFileType::TEXT] =
            plain({"txt", "glsl", "fs", "fsh", "fragment", "frag", "vs", "vsh", "vertex", "vert"});
        // The document's own extension first, the legacy layouts' second.
        built[BVFileType::DOCUMENT] = plain({"qrbl", "quorbel"}, "Quorbel Layout");
        built[BVFileType::IMAGE] = plain({"jpg", "jpeg", "png", "tga", "bmp", "psd", "gif", "pic"});
        built[BVFileType::VIDEO] = plain({"avi", "mp4", "m4v", "mov", "mpg", "mpeg"});
        built[BVFileType::MODEL] = plain({"fbx", "dae", "gltf", "glb", "obj", "ply", "x"});
        return built;
    }();
    return table;
}

}

BVFileTypes::Entries BVFileTypes::GetEntries(int code)
{
    const auto found = Table().find(code);
    // A code with no row, such as 0 or 6, yields an empty list, and find never inserts one.
    return found == Table().end() ? Entries() : found->second;
}

z::FileDialogOptions BVFileTypes::GetDialogOptions(int code)
{
    z::FileDialogOptions options;
    for (const auto& entry : GetEntries(code))
        options.extensions.push_back(entry.first);
    return options;
}
