/*
 * Gives the LOCAL tab the local-log colouring rules, which the tab owns.
 */
#include "BVLocalLogView.h"

#include "BVSyntaxHighlightingLocalLog.h"

BVLocalLogView::BVLocalLogView() : BVLogTab(std::make_unique<BVSyntaxHighlightingLocalLog>())
{
}
