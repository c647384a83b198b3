#include "BVSelection.h"

#include "BVControl.h"

BVSelection::BVSelection(const BVSelection& other) : z::Event<z::VoidEventArg>(), controls(other.controls)
{
}

void BVSelection::Clear()
{
    controls.clear();
    Notify(this, z::VoidEventArg());
}

void BVSelection::AddAll(const std::vector<Poco::AutoPtr<BVControl>>& added)
{
    controls.insert(controls.end(), added.begin(), added.end());
    Notify(this, z::VoidEventArg());
}
