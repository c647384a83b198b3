#pragma once
#include "z_Event.h"

#include <Poco/AutoPtr.h>

#include <vector>

class BVControl;

// The controls selected in the editor, in selection order, and the event fired on every change.
// A member of its document; main thread only.
class BVSelection : public z::Event<z::VoidEventArg>
{
public:
    BVSelection() = default;
    // A fresh event without handlers and a copy of the list.
    BVSelection(const BVSelection& other);
    BVSelection& operator=(const BVSelection&) = delete;

    // Fires also when the list was already empty.
    void Clear();
    // Appends in order and fires once.
    void AddAll(const std::vector<Poco::AutoPtr<BVControl>>& controls);

    const std::vector<Poco::AutoPtr<BVControl>>& GetControls() const
    {
        return controls;
    }

private:
    std::vector<Poco::AutoPtr<BVControl>> controls;
};
