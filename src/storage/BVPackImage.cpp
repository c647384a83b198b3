#include "BVPackImage.h"

#include "BVControl.h"
#include "BVDocument.h"
#include "BVGamePadMessageDesc.h"
#include "BVLocalMessageDesc.h"
#include "BVMIDIMessageDesc.h"
#include "BVOSCMessageDesc.h"
#include "BVPackControl.h"

#include <string>

void PackImage(msgpack::sbuffer& buffer, const BVControl& root, bool recurse, bool includeCurrent)
{
    BVPacker pk(buffer);
    pk.pack_array(3);
    pk.pack_str(2);
    pk.pack_str_body("bv", 2);
    pk.pack(3);
    PackControl(pk, root, recurse, includeCurrent);
}

void UnpackImage(BVDocument& document, const char* bytes, std::size_t length)
{
    document.Clear();
    const msgpack::object_handle handle = UnpackPackedObject(bytes, length);
    const msgpack::object& image = handle.get();
    if (image.type != msgpack::type::ARRAY || image.via.array.size != 3)
        return;
    const msgpack::object* items = image.via.array.ptr;
    if (items[0].as<std::string>() != "bv")
        return;
    // Any version reads like this one.
    items[1].as<std::int32_t>();
    const msgpack::object& packed = items[2];
    if (packed.type != msgpack::type::ARRAY || packed.via.array.size != 6)
        return;
    const msgpack::object* fields = packed.via.array.ptr;
    // A tree too deep to hold is refused before any of it is built.
    CheckPackedNesting(packed, 0);

    // The root takes the image's ID; identifiers are fixed at construction, so a new root
    // takes over the old one's type, properties, values and messages.
    const Poco::AutoPtr<BVControl> old = document.root;
    Poco::AutoPtr<BVControl> root(
        new BVControl(old->GetType(), old->GetFrame(), z::ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f),
                      fields[0].as<std::string>()));
    root->GetProperties() = old->GetProperties();
    const_cast<BVValueMap&>(root->GetOwnValueMap()) = old->GetOwnValueMap();
    root->GetMIDIMessages() = old->GetMIDIMessages();
    root->GetOSCMessages() = old->GetOSCMessages();
    root->GetLocalMessages() = old->GetLocalMessages();
    root->GetGamePadMessages() = old->GetGamePadMessages();
    document.SetRoot(root);

    UnpackControlProperties(fields[2], *root);
    const msgpack::object& children = fields[5];
    if (children.type != msgpack::type::ARRAY)
        throw msgpack::type_error();
    for (std::uint32_t i = 0; i < children.via.array.size; ++i)
        UnpackControl(children.via.array.ptr[i], *root);
}
