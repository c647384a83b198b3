#pragma once
#include "BVStorageLimits.h"

#include <msgpack.hpp>

#include <cstddef>

class BVControl;

// The packed (MessagePack) form of a control: [ID, type, properties, values, messages,
// children]. The document model packs its image with it for the change test, the editor
// network for its snapshot and update messages. Main thread only; nothing is locked.
// Readers raise msgpack::type_error on a wrong kind, an out-of-range number or a section of
// the wrong shape; what was applied before the error stays.

// msgpack-c's packer over a growable byte buffer, with floats that stay float 32 (msgpack-c
// writes a float that holds a whole number as an integer).
class BVPacker : public msgpack::packer<msgpack::sbuffer>
{
public:
    explicit BVPacker(msgpack::sbuffer& buffer) : msgpack::packer<msgpack::sbuffer>(buffer), bytes(buffer) {}

    BVPacker& PackFloat32(float value);

private:
    msgpack::sbuffer& bytes;
};

// recurse: the children too (else an empty array); includeCurrent: CURRENT texts (else "0").
void PackControl(BVPacker& packer, const BVControl& control, bool recurse, bool includeCurrent);

// Builds a control from a packed control and appends it, with its subtree, to the parent; an
// object that is not an array of 6 is ignored. A control the parent refuses is read and dropped.
// A tree that would nest deeper than kMaxControlDepth with the parent's ancestors is refused
// whole (msgpack::depth_size_overflow) before anything of it is built.
void UnpackControl(const msgpack::object& object, BVControl& parent);
// That refusal alone: for a packed control placed below levelsAbove controls.
void CheckPackedNesting(const msgpack::object& object, int levelsAbove);
// Sections of a packed control applied to an existing control.
void UnpackControlProperties(const msgpack::object& object, BVControl& control);
void UnpackControlValues(const msgpack::object& object, BVControl& control);
// Appends every description of the four lists; the control's own lists stay as they are.
void UnpackControlMessages(const msgpack::object& object, BVControl& control);

// Whether UnpackControlValues applies the CURRENT texts; off at start. The editor network
// switches it on while it installs a snapshot.
extern bool UnpackCurrentValues;

// Parses one MessagePack object with limits fitted to the input: no array, map, text or
// binary may declare more entries than there are bytes, and nesting stops at the depth of
// kMaxControlDepth controls. Errors are msgpack-c's exceptions ("insufficient bytes",
// "parse error", the size and depth overflows).
msgpack::object_handle UnpackPackedObject(const char* bytes, std::size_t length);
