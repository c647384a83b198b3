#pragma once
// What the editor discovery test shares with its server program (EditorDiscoveryServer.cpp): a
// process of its own, since a browser leaves out the services of its own process.
#include "BVDocument.h"
#include "BVPackImage.h"

#include <string>

namespace quorbel::test
{

// A document's image: the server writes its own, the test compares the mirrored one with it.
inline std::string DiscoveryImage(const BVDocument& document)
{
    msgpack::sbuffer buffer;
    PackImage(buffer, *document.root, true, true);
    return std::string(buffer.data(), buffer.size());
}

}
