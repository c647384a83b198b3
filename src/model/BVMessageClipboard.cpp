/*
 * Empties and tests the four per-kind lists of copied message descriptions.
 */
#include "BVMessageClipboard.h"

void BVMessageClipboard::Clear()
{
    midi.clear();
    osc.clear();
    local.clear();
    gamePad.clear();
}

bool BVMessageClipboard::IsEmpty() const
{
    return midi.empty() && osc.empty() && local.empty() && gamePad.empty();
}
