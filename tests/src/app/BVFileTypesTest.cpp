/*
 * Pins the file-type table. Each known type's dialog options list its extensions in a fixed order
 * and leave the file name and directory empty. Entries of the document type carry a description,
 * and each call returns options the caller may change freely.
 */
#include "BVFileTypes.h"

#include <gtest/gtest.h>

using Extensions = std::vector<std::string>;

TEST(BVFileTypes, DialogOptionsListTheKindsExtensionsInOrder)
{
    // Codes 0, 6 and -1 are not file types and yield empty extension lists.
    const struct
    {
        int code;
        Extensions extensions;
    } cases[] = {
        {BVFileType::TEXT, {"txt", "glsl", "fs", "fsh", "fragment", "frag", "vs", "vsh", "vertex", "vert"}},
        {BVFileType::DOCUMENT, {"qrbl", "quorbel"}},
        {BVFileType::IMAGE, {"jpg", "jpeg", "png", "tga", "bmp", "psd", "gif", "pic"}},
        {BVFileType::VIDEO, {"avi", "mp4", "m4v", "mov", "mpg", "mpeg"}},
        {BVFileType::MODEL, {"fbx", "dae", "gltf", "glb", "obj", "ply", "x"}},
        {0, {}},
        {6, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const z::FileDialogOptions options = BVFileTypes::GetDialogOptions(c.code);
        EXPECT_EQ(options.extensions, c.extensions);
        EXPECT_TRUE(options.fileName.empty());
        EXPECT_TRUE(options.directory.empty());
    }
}

TEST(BVFileTypes, DocumentsAreDescribedAndCopiesAreIndependent)
{
    const BVFileTypes::Entries documents = BVFileTypes::GetEntries(BVFileType::DOCUMENT);
    ASSERT_EQ(documents.size(), 2u);
    for (const auto& entry : documents)
        EXPECT_EQ(entry.second, "Quorbel Layout");
    // Image entries have an empty description.
    EXPECT_EQ(BVFileTypes::GetEntries(BVFileType::IMAGE).front().second, "");

    // Clearing the returned copy must not touch the table: the next call still gives all 7 model
    // extensions.
    z::FileDialogOptions first = BVFileTypes::GetDialogOptions(BVFileType::MODEL);
    first.extensions.clear();
    EXPECT_EQ(BVFileTypes::GetDialogOptions(BVFileType::MODEL).extensions.size(), 7u);
}
