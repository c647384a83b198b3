#pragma once
#include "z_TextEditKeyMap.h"

namespace z
{

class GUITextResponder;

// Runs the caret, selection and deletion actions of the key map through the responder's own
// operations, so every text view moves and deletes alike. False for the actions a view decides
// itself (Enter, Tab, Escape, search, comment, duplicate) and for NONE. Main thread.
bool RunTextEditCommand(GUITextResponder& responder, TextEditAction::Type action);

}
