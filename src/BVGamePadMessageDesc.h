#pragma once
#include "../z/z_RefCounted.h"

// A mapping of a gamepad input to a value or property of the owning control. Owned by the
// control's GAMEPAD list through Poco::AutoPtr.
// Its fields come with the message descriptions; the control tree only owns and copies it.
class BVGamePadMessageDesc : public z::RefCounted
{
public:
    BVGamePadMessageDesc() = default;
    BVGamePadMessageDesc(const BVGamePadMessageDesc& other) = default;
};
