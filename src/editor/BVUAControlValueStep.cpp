#include "BVUAControlValueStep.h"

#include "BVControl.h"
#include "z_Log.h"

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
        z::LogWarning(Logger(), "value step: " + control->GetID() + " has no value \"" + key + "\", nothing changed");
        return nullptr;
    }
    // A grid's cells take their flags and defaults from the first cell at the next layout; the
    // grid must lay them out again after every write, also the one undo makes.
    for (BVControl* grid = &Control(); grid; grid = grid->GetParent())
    {
        if (grid->GetType() == BVControlType::GRID)
            grid->SetChanged(true);
        if (grid != &Control())
            break;
    }
    return &it->second;
}
