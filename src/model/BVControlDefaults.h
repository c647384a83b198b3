#pragma once
#include "BVSelection.h"

#include <Poco/AutoPtr.h>

#include <string>
#include <utility>
#include <vector>

class BVControl;
class BVDocumentHooks;
class BVMIDIMessageDesc;
class BVOSCMessageDesc;

// What the editor gives new controls beyond CreateControl: a name from the current document and
// default MIDI and OSC messages by type; plus the small helpers it uses on lists of controls.
// Main thread only.

// CreateControl, the control with the editor's size and colour for its type, is in BVControl.h:
// a grid's layout makes its cells with it.

// Names a pasted control like a new one; nothing when either is missing.
void AssignNewControlName(BVDocumentHooks* document, BVControl* control);

// A CONTROLCHANGE on channel 1 with the control's index as data1 and its first value as data2.
Poco::AutoPtr<BVMIDIMessageDesc> NewControlMIDIMessage(const Poco::AutoPtr<BVControl>& control);
void AddNewControlMIDIMessages(const Poco::AutoPtr<BVControl>& control);
// "/name" (or "/container/name", "/grid/i") carrying the control's first value.
Poco::AutoPtr<BVOSCMessageDesc> NewControlOSCMessage(const Poco::AutoPtr<BVControl>& control);
void AddNewControlOSCMessages(const Poco::AutoPtr<BVControl>& control);

// Deep copies, in order.
std::vector<Poco::AutoPtr<BVControl>> CloneControls(const std::vector<Poco::AutoPtr<BVControl>>& controls);
// The position of the list element that is or holds the control, and the child positions from
// it down to the control; -1 and an empty path when none does.
std::pair<int, std::vector<size_t>> FindControlPath(const std::vector<Poco::AutoPtr<BVControl>>& controls,
                                                    const Poco::AutoPtr<BVControl>& control);
// The current document's selection, with selected grids replaced by their cells.
BVSelection GetPanelSelection();
