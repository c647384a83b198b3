#pragma once
#include "BVFileType.h"

#include "z_Platform.h"

#include <string>
#include <utility>
#include <vector>

// The file-name extensions of each BVFileType, lower case without the dot, and the open and save
// dialog requests made from them. The table is built once, on first use, and never changes.
class BVFileTypes
{
public:
    // (extension, description) pairs.
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // A copy of the kind's entries; empty for a code that names no kind.
    static Entries GetEntries(int code);
    // A dialog request with empty file name and folder whose extensions are the kind's, in
    // table order; no extensions (every file) for a code that names no kind.
    static z::FileDialogOptions GetDialogOptions(int code);
};
