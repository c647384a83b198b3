#pragma once
#include "BVUAControlValueFlagEdit.h"

// One change of the value's lockedDefaultCurrent flag (oldLocked, newLocked).
using BVUAControlValueLockedDefaultCurrentEdit = BVUAControlValueFlagEdit<&BVValue::lockedDefaultCurrent>;
