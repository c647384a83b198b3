#pragma once
#include "../z/z_RefCounted.h"

// A message from a control to a value or property of another control of the same document.
// Owned by the control's LOCAL list through Poco::AutoPtr.
// Its fields come with the message descriptions; the control tree only owns and copies it.
class BVLocalMessageDesc : public z::RefCounted
{
public:
    BVLocalMessageDesc() = default;
    BVLocalMessageDesc(const BVLocalMessageDesc& other) = default;
};
