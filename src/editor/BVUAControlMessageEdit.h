#pragma once
#include "BVMessageKinds.h"
#include "BVUARoot.h"

#include <Poco/Exception.h>

// New contents for a description that stays the same object: every holder of a reference sees
// the change. Holds copies of the old and the new contents. One class per kind below.
template <class D>
class BVUAControlMessageEdit : public BVUARoot
{
public:
    BVUAControlMessageEdit(const Poco::AutoPtr<BVControl>& control, const Poco::AutoPtr<D>& message,
                           const D& newContents)
        : BVUARoot(control), message(message), oldMessage(Checked(message)), newMessage(newContents)
    {
    }

    bool Undo() override
    {
        Checked(message) = oldMessage;
        MarkGridChanged();
        return true;
    }

    bool Redo() override
    {
        Checked(message) = newMessage;
        MarkGridChanged();
        return true;
    }

    Poco::AutoPtr<D> message;
    D oldMessage;
    D newMessage;

private:
    static D& Checked(const Poco::AutoPtr<D>& message)
    {
        if (!message)
            throw Poco::NullPointerException("message edit without a message");
        return *const_cast<D*>(message.get());
    }
};

class BVUAControlMIDIMessageEdit : public BVUAControlMessageEdit<BVMIDIMessageDesc>
{
public:
    using BVUAControlMessageEdit::BVUAControlMessageEdit;
};

class BVUAControlOSCMessageEdit : public BVUAControlMessageEdit<BVOSCMessageDesc>
{
public:
    using BVUAControlMessageEdit::BVUAControlMessageEdit;
};

class BVUAControlLocalMessageEdit : public BVUAControlMessageEdit<BVLocalMessageDesc>
{
public:
    using BVUAControlMessageEdit::BVUAControlMessageEdit;
};

class BVUAControlGamePadMessageEdit : public BVUAControlMessageEdit<BVGamePadMessageDesc>
{
public:
    using BVUAControlMessageEdit::BVUAControlMessageEdit;
};
