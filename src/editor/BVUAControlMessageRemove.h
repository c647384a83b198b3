/*
 * Undoable removal of a description from one of a control's four message lists. The constructor
 * keeps a reference to the description found through at(), so the index must exist when the step
 * is built. Redo erases at the stored index when it exists. Undo inserts the kept description
 * there, clamping to the end with a warning. Both mark the grid changed, and the subclasses only
 * fix the description type.
 */
#pragma once
#include "BVMessageKinds.h"
#include "BVUARoot.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <cstddef>
#include <stdexcept>

// Removing the description at index of one of a control's lists: Redo takes out whatever is at
// index, Undo puts message back there. Built only for an existing index. One class per kind.
template <class D>
class BVUAControlMessageRemove : public BVUARoot
{
public:
    BVUAControlMessageRemove(const Poco::AutoPtr<BVControl>& control, size_t index)
        : BVUARoot(control), message(MessageListOf<D>(Control()).at(index)), index(index)
    {
    }

    bool Undo() override
    {
        BVControl::MessageList<D>& list = MessageListOf<D>(Control());
        size_t at = index;
        // Example: index 3 after the list shrank to 1 reinserts at 1.
        if (at > list.size())
        {
            z::LogWarning(Logger(), "message remove: position " + std::to_string(at) + " past the end, appended");
            at = list.size();
        }
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), message);
        MarkGridChanged();
        return true;
    }

    bool Redo() override
    {
        BVControl::MessageList<D>& list = MessageListOf<D>(Control());
        // Removes whatever sits at index, which right after Undo is the kept description.
        if (index < list.size())
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        MarkGridChanged();
        return true;
    }

    Poco::AutoPtr<D> message;
    size_t index = 0;
};

class BVUAControlMIDIMessageRemove : public BVUAControlMessageRemove<BVMIDIMessageDesc>
{
public:
    using BVUAControlMessageRemove::BVUAControlMessageRemove;
};

class BVUAControlOSCMessageRemove : public BVUAControlMessageRemove<BVOSCMessageDesc>
{
public:
    using BVUAControlMessageRemove::BVUAControlMessageRemove;
};

class BVUAControlLocalMessageRemove : public BVUAControlMessageRemove<BVLocalMessageDesc>
{
public:
    using BVUAControlMessageRemove::BVUAControlMessageRemove;
};

class BVUAControlGamePadMessageRemove : public BVUAControlMessageRemove<BVGamePadMessageDesc>
{
public:
    using BVUAControlMessageRemove::BVUAControlMessageRemove;
};
