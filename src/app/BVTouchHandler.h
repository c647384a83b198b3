#pragma once
#include <map>
#include <unordered_map>
#include <vector>

class BVControl;

// One pointer as the player saw it at one moment.
struct BVPointerRecord
{
    int ID = 0;
    float x = 0.0f;
    float y = 0.0f;
    double time = 0.0;
    int phase = 0;
};

// The player's record of the pointers on each control and of when each pointer appeared.
// Owned by the player; main thread only.
// So far only what scripts read: the three record lists per control and the creation times.
class BVTouchHandler
{
public:
    struct Records
    {
        std::vector<BVPointerRecord> lists[3];
    };

    // Null when the control has no records.
    const Records* Find(const BVControl* control) const
    {
        auto it = records.find(control);
        return it == records.end() ? nullptr : &it->second;
    }

    std::map<const BVControl*, Records> records;
    std::unordered_map<int, double> creationTimes;
};
