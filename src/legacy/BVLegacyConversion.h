#pragma once
#include "BVDocumentLimits.h"
#include "BVLegacyImportOptions.h"

#include <cstddef>

class BVLegacyTables;

namespace Poco
{
class Logger;
}

// What the page and control conversions of one legacy import share: the loader's tables, the
// options read at its start, facts from the layout's header and the count of controls made so
// far. One per conversion, never kept.
struct BVLegacyConversion
{
    // Bounds what one layout can make us build: the limit of every document.
    static constexpr std::size_t kMaxControls = kMaxDocumentControls;

    const BVLegacyTables& tables;
    Poco::Logger& logger;
    BVLegacyImportOptions options;
    int version = 0;
    bool vertical = false;
    float rootWidth = 0.0f;
    float rootHeight = 0.0f;
    std::size_t controlCount = 0;
    bool controlLimitReported = false;
};
