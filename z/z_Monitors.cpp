#include "z_Monitors.h"

namespace z
{
namespace
{

Monitors* instance = nullptr;

}

Monitors::Monitors() = default;

Monitors::~Monitors() = default;

Monitors* Monitors::GetInstance(bool create)
{
    if (instance == nullptr && create)
        instance = new Monitors();
    return instance;
}

void Monitors::Update()
{
}

}
