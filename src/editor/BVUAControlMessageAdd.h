/*
 * Undoable insertion of a description into one of a control's four message lists, chosen by
 * description type through MessageListOf. Redo clamps a too-large index to the end with a warning,
 * inserts, and marks the grid changed. Undo erases at the stored index only if that index exists.
 * The four subclasses only fix the type and inherit the constructor.
 */
#pragma once
#include "BVMessageKinds.h"
#include "BVUARoot.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <algorithm>
#include <cstddef>

// Adding a description to one of a control's message lists: Redo inserts message at index,
// Undo takes out whatever is at index. One class per kind below.
template <class D>
class BVUAControlMessageAdd : public BVUARoot
{
public:
    BVUAControlMessageAdd(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<D>& message, size_t index)
        : BVUARoot(control), message(message), index(index)
    {
    }

    bool Undo() override
    {
        BVControl::MessageList<D>& list = MessageListOf<D>(Control());
        // An index at or past the list's size removes nothing, but the grid is still marked
        // changed.
        if (index < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        MarkGridChanged();
        return true;
    }

    bool Redo() override
    {
        BVControl::MessageList<D>& list = MessageListOf<D>(Control());
        size_t at = index;
        // Example: index 4 with 2 descriptions inserts at 2, while a later Undo still looks at
        // index 4 and so removes nothing.
        if (at > list.size())
        {
            z::LogWarning(Logger(), "message add: position " + std::to_string(at) + " past the end, appended");
            at = list.size();
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), message);
        MarkGridChanged();
        return true;
    }

    Poco::AutoPtr<D> message;
    size_t index = 0;
};

class BVUAControlMIDIMessageAdd : public BVUAControlMessageAdd<BVMIDIMessageDesc>
{
public:
    using BVUAControlMessageAdd::BVUAControlMessageAdd;
};

class BVUAControlOSCMessageAdd : public BVUAControlMessageAdd<BVOSCMessageDesc>
{
public:
    using BVUAControlMessageAdd::BVUAControlMessageAdd;
};

class BVUAControlLocalMessageAdd : public BVUAControlMessageAdd<BVLocalMessageDesc>
{
public:
    using BVUAControlMessageAdd::BVUAControlMessageAdd;
};

class BVUAControlGamePadMessageAdd : public BVUAControlMessageAdd<BVGamePadMessageDesc>
{
public:
    using BVUAControlMessageAdd::BVUAControlMessageAdd;
};
