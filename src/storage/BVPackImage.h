#pragma once
#include <msgpack.hpp>

#include <cstddef>

class BVControl;
class BVDocument;

// The packed image of a whole document: ["bv", 3, packed root]. Never written to a file; the
// document model compares images to tell whether a document changed, the editor network sends
// one as its snapshot. Main thread only.

// Appends the image of the tree under root to the buffer.
void PackImage(msgpack::sbuffer& buffer, const BVControl& root, bool recurse, bool includeCurrent);

// Empties the document and rebuilds it from an image: the root takes the image's ID,
// properties and children, and keeps its own type, values and messages. An image that is not
// ["bv", version, control] leaves the document empty, and so does an image whose controls nest
// deeper than kMaxControlDepth. Parse, type and depth errors are msgpack-c's exceptions and
// reach the caller.
void UnpackImage(BVDocument& document, const char* bytes, std::size_t length);
