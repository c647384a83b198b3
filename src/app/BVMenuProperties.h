#pragma once
#include "z_GUIMenu.h"

// Stand-in until the real popup lands: an empty popup of a control's property names.
class BVMenuProperties : public z::GUIMenu
{
public:
    explicit BVMenuProperties(int mode) : mode(mode) {}
    int GetMode() const { return mode; }

private:
    int mode;
};
