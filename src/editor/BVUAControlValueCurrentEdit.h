#pragma once
#include "BVUAControlValueTextEdit.h"

// One change of the CURRENT field (oldText, newText).
using BVUAControlValueCurrentEdit = BVUAControlValueTextEdit<BVValue::CURRENT>;
