#pragma once
#include "BVUAControlValueFlagEdit.h"

// One change of the value's locked flag (oldLocked, newLocked).
using BVUAControlValueLockedEdit = BVUAControlValueFlagEdit<&BVValue::locked>;
