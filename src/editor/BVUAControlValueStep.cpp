#include "BVUAControlValueStep.h"

#include "BVControl.h"

#include <Poco/Logger.h>

BVUAControlValueStep::BVUAControlValueStep(const Poco::AutoPtr<BVControl>& control, const std::string& key)
    : BVUARoot(control), key(key)
{
}

BVValue* BVUAControlValueStep::FindValue() const
{
    BVValueMap& values = Control().GetValueMap();
    auto it = values.find(key);
    if (it == values.end())
    {
        Logger().warning("value step: " + control->GetID() + " has no value \"" + key + "\", nothing changed");
        return nullptr;
    }
    return &it->second;
}
