#pragma once
#include "z_GUIMenu.h"

// Stand-in until the real popup lands: an empty popup of a control's value keys.
class BVMenuValues : public z::GUIMenu
{
};
