#pragma once
#include "BVUARoot.h"

#include <string>

class BVValue;

// Base of the steps on one field of one value of a control. A key the control no longer has
// is left alone (with a log line): adding it back would put a stray value into the document.
class BVUAControlValueStep : public BVUARoot
{
public:
    BVUAControlValueStep(const Poco::AutoPtr<BVControl>& control, const std::string& key);

    std::string key;

protected:
    // Null, logged, when the control has no value of the key.
    BVValue* FindValue() const;
};
