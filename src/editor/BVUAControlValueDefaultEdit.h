#pragma once
#include "BVUAControlValueTextEdit.h"

// One change of the DEFAULT field (oldText, newText).
using BVUAControlValueDefaultEdit = BVUAControlValueTextEdit<BVValue::DEFAULT>;
