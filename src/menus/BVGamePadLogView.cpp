/*
 * Gives the GAMEPAD tab its gamepad-log colouring rules, which the tab owns.
 */
#include "BVGamePadLogView.h"

#include "z_SyntaxHighlightingGamePadLog.h"

BVGamePadLogView::BVGamePadLogView() : BVLogTab(std::make_unique<z::SyntaxHighlightingGamePadLog>())
{
}
