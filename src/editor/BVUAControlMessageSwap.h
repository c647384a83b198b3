/*
 * Undoable move of one description within a control's message list rather than an exchange of two:
 * Redo moves from to to, and Undo moves to back to from. Move checks both positions, and if either
 * is past the end it logs and moves nothing. Both steps then mark the grid changed either way.
 */
#pragma once
#include "BVMessageKinds.h"
#include "BVUARoot.h"
#include "z_Log.h"

#include <Poco/Logger.h>

#include <cstddef>

// Moving the description at from to position to; those between shift towards from. One class
// per kind below.
template <class D>
class BVUAControlMessageSwap : public BVUARoot
{
public:
    BVUAControlMessageSwap(const Poco::AutoPtr<BVControl>& control, size_t from, size_t to)
        : BVUARoot(control), from(from), to(to)
    {
    }

    bool Undo() override
    {
        Move(to, from);
        MarkGridChanged();
        return true;
    }

    bool Redo() override
    {
        Move(from, to);
        MarkGridChanged();
        return true;
    }

    size_t from = 0;
    size_t to = 0;

private:
    void Move(size_t source, size_t target)
    {
        BVControl::MessageList<D>& list = MessageListOf<D>(Control());
        if (source >= list.size() || target >= list.size())
        {
            z::LogWarning(Logger(), "message move: position past the end of the list, nothing moved");
            return;
        }
        // The copy holds the description while it is erased; inserting at target then leaves it at
        // final index target. E.g. A B C D with source 0 and target 2 becomes B C A D, and Move(2,
        // 0) restores A B C D.
        Poco::AutoPtr<D> moved = list[source];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(source));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(target), moved);
    }
};

class BVUAControlMIDIMessageSwap : public BVUAControlMessageSwap<BVMIDIMessageDesc>
{
public:
    using BVUAControlMessageSwap::BVUAControlMessageSwap;
};

class BVUAControlOSCMessageSwap : public BVUAControlMessageSwap<BVOSCMessageDesc>
{
public:
    using BVUAControlMessageSwap::BVUAControlMessageSwap;
};

class BVUAControlLocalMessageSwap : public BVUAControlMessageSwap<BVLocalMessageDesc>
{
public:
    using BVUAControlMessageSwap::BVUAControlMessageSwap;
};

class BVUAControlGamePadMessageSwap : public BVUAControlMessageSwap<BVGamePadMessageDesc>
{
public:
    using BVUAControlMessageSwap::BVUAControlMessageSwap;
};
