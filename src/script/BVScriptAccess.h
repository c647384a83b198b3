#pragma once
#include <string>

// Helpers of the script-facing access to controls. Main thread, inside a script call.

// Hands the message to the running script's invalid-access setting (error, warning or nothing);
// nothing when no script runs.
void ReportInvalidScriptAccess(const std::string& message);
// The pointer state scripts see for a player phase: 0 ACTIVE(1), 1 BEGIN(0), 2 MOVE(2), else END(3).
int ScriptPointerState(int phase);
