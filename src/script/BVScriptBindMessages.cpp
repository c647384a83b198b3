// The message description classes of the script API: the switches of a control's own
// descriptions and their connection sets.
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVLua.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVScriptBindBV.h"

#include "z_MIDIMessage.h"

#include <type_traits>

// A connection set is a fixed-size list of booleans for scripts.
template <std::size_t N>
struct BVLuaContainerTraits<BVConnectionBits<N>>
{
    // The set is marked fixed-size, so scripts can read and switch elements but not change how
    // many there are.
    static constexpr bool kIsContainer = true;
    static constexpr bool kResizable = false;
    using Element = bool;
};

template <std::size_t N>
struct BVLuaContainerAccess<BVConnectionBits<N>>
{
    // The size is always N, whatever the bits hold.
    static size_t Size(const BVConnectionBits<N>&)
    {
        return N;
    }
    // Get and Set pass the index straight to the set, with no range check here.
    static bool Get(BVConnectionBits<N>& bits, size_t i)
    {
        return bits.Get(i);
    }
    static void Set(BVConnectionBits<N>& bits, size_t i, bool on)
    {
        bits.Set(i, on);
    }
};

namespace
{

// Switches take the truth of any value: nil and false are off, everything else on.
bool Truth(const BVLuaAny& value)
{
    return lua_toboolean(value.state, value.index) != 0;
}

// The fields sit in a base of the description: D comes from the usertype alone.
template <class D>
BVLuaUsertype<D>& AddSwitch(BVLuaUsertype<D>& type, const char* name, bool std::type_identity_t<D>::*flag)
{
    // The getter reads the field through the member pointer, and the setter stores the truth of
    // the assigned value. So d.enabled = 0 switches it on, since 0 is true in Lua.
    return type.Property(
        name, [flag](const D& d) { return d.*flag; }, [flag](D& d, BVLuaAny value) { d.*flag = Truth(value); });
}

template <class D, class Fields, std::size_t N>
BVLuaUsertype<D>& AddConnections(BVLuaUsertype<D>& type, BVConnectionBits<N> Fields::*connections)
{
    // This fails to compile when the set's owner class is not a base of the description. Assigning
    // a whole set copies it over the description's own set.
    static_assert(std::is_base_of_v<Fields, D>, "the set must be a field of the description");
    // The description's own set, so switching an element changes the description.
    return type.Property(
        "connections", [connections](D& d) -> BVConnectionBits<N>& { return d.*connections; },
        [connections](D& d, const BVConnectionBits<N>& other) { d.*connections = other; });
}

template <class D>
void AddName(BVLuaUsertype<D>& type, const char* name)
{
    // The name pointer is captured, and every caller here passes a string literal.
    type.Operator(BVLuaOperator::TOSTRING, [name](const D&) { return std::string(name); });
}

template <std::size_t N>
void RegisterConnectionSet(BVLuaState& lua, const char* name)
{
    // Only the usertype is constructed; no members are added, and the object is discarded at once.
    BVLuaUsertype<BVConnectionBits<N>>(lua, name, BVLuaUsertype<BVConnectionBits<N>>::Global::NONE);
}

void BindMIDIMessage(BVLuaState& lua)
{
    BVLuaUsertype<BVMIDIMessageDesc> midi(lua, "MIDIMessage", BVLuaUsertype<BVMIDIMessageDesc>::Global::NONE);
    // A new MIDI description starts as a note-on message; like the other descriptions, it is
    // returned in a Poco::AutoPtr.
    midi.Function("new", [] { return Poco::AutoPtr<BVMIDIMessageDesc>(new BVMIDIMessageDesc(z::MIDIMessageType::NOTE_ON)); });
    AddSwitch(midi, "enabled", &BVMIDIMessageDesc::enabled);
    AddSwitch(midi, "send", &BVMIDIMessageDesc::send);
    AddSwitch(midi, "receive", &BVMIDIMessageDesc::receive);
    AddSwitch(midi, "feedback", &BVMIDIMessageDesc::feedback);
    AddConnections(midi, &BVMIDIMessageDesc::connections);
    AddName(midi, "MIDIMessage");
}

void BindOSCMessage(BVLuaState& lua)
{
    BVLuaUsertype<BVOSCMessageDesc> osc(lua, "OSCMessage", BVLuaUsertype<BVOSCMessageDesc>::Global::NONE);
    osc.Function("new", [] { return Poco::AutoPtr<BVOSCMessageDesc>(new BVOSCMessageDesc); });
    AddSwitch(osc, "enabled", &BVOSCMessageDesc::enabled);
    AddSwitch(osc, "send", &BVOSCMessageDesc::send);
    AddSwitch(osc, "receive", &BVOSCMessageDesc::receive);
    AddSwitch(osc, "feedback", &BVOSCMessageDesc::feedback);
    AddConnections(osc, &BVOSCMessageDesc::connections);
    AddName(osc, "OSCMessage");
}

void BindLocalMessage(BVLuaState& lua)
{
    // Local messages get only the enabled switch and the name, with no send, receive, feedback or
    // connections.
    BVLuaUsertype<BVLocalMessageDesc> local(lua, "LocalMessage", BVLuaUsertype<BVLocalMessageDesc>::Global::NONE);
    local.Function("new", [] { return Poco::AutoPtr<BVLocalMessageDesc>(new BVLocalMessageDesc); });
    AddSwitch(local, "enabled", &BVLocalMessageDesc::enabled);
    AddName(local, "LocalMessage");
}

void BindGamePadMessage(BVLuaState& lua)
{
    // Gamepad messages have the enabled switch and a connection set, but no send, receive or
    // feedback switches.
    BVLuaUsertype<BVGamePadMessageDesc> gamepad(lua, "GamePadMessage",
                                                BVLuaUsertype<BVGamePadMessageDesc>::Global::NONE);
    gamepad.Function("new", [] { return Poco::AutoPtr<BVGamePadMessageDesc>(new BVGamePadMessageDesc); });
    AddSwitch(gamepad, "enabled", &BVGamePadMessageDesc::enabled);
    AddConnections(gamepad, &BVGamePadMessageDesc::connections);
    AddName(gamepad, "GamePadMessage");
}

}

void BindBVMessages(BVLuaState& lua)
{
    // Both connection-set sizes are registered lazily by type id, because scripts reach them
    // through the connections properties. The four description types use BVLuaLazyUsertype
    // instead.
    lua.SetLazyType(typeid(BVConnectionBits<5>),
                    [](BVLuaState& l) { RegisterConnectionSet<5>(l, "BVConnectionBits<5>"); });
    lua.SetLazyType(typeid(BVConnectionBits<4>),
                    [](BVLuaState& l) { RegisterConnectionSet<4>(l, "BVConnectionBits<4>"); });
    BVLuaLazyUsertype<BVMIDIMessageDesc>(lua, "MIDIMessage", &BindMIDIMessage);
    BVLuaLazyUsertype<BVOSCMessageDesc>(lua, "OSCMessage", &BindOSCMessage);
    BVLuaLazyUsertype<BVLocalMessageDesc>(lua, "LocalMessage", &BindLocalMessage);
    BVLuaLazyUsertype<BVGamePadMessageDesc>(lua, "GamePadMessage", &BindGamePadMessage);
}
