#pragma once
#include <Poco/AutoPtr.h>

#include <cstddef>

class BVControl;

// What the page steps do to a pager: its value "page" and its range written straight into the
// value (no event, no script, no routing), and pages taken out and put back as they are.
namespace BVPagerSteps
{
void SetShownPage(BVControl& pager, int page);
// 0 to the larger of pages - 1 and 0.
void UpdateRange(BVControl& pager);
// Takes the page out; false when index is past the end.
bool TakePage(BVControl& pager, size_t index);
// Puts the page back at index (clamped to the end) with its own properties.
void PutPage(BVControl& pager, const Poco::AutoPtr<BVControl>& page, size_t index);
}
