// BVDocument's saved state and packed image: the document's side of the packed form.
#include "BVDocument.h"
#include "BVPackImage.h"

#include "BVControl.h"

#include <Poco/Exception.h>
#include <msgpack.hpp>

#include <cstring>

namespace
{

// Starting size of each packed image's buffer; msgpack::sbuffer grows past it as needed.
constexpr std::size_t kImageCapacity = 8192;

}

void BVDocument::PackImage(msgpack::sbuffer& buffer, bool recurse, bool includeCurrentValues) const
{
    // With no root there is nothing to pack. StoreSavedState and IsModified pack through here, so
    // they throw too.
    if (!root)
        throw Poco::NullPointerException("null control in a document");
    ::PackImage(buffer, *root, recurse, includeCurrentValues);
}

void BVDocument::UnpackImage(const char* bytes, std::size_t length)
{
    ::UnpackImage(*this, bytes, length);
}

void BVDocument::StoreSavedState(bool clear)
{
    // Clearing zeroes the stored bytes but keeps their size.
    if (clear)
    {
        if (savedImage.size() > 0)
            std::memset(savedImage.begin(), 0, savedImage.size());
        return;
    }
    msgpack::sbuffer image(kImageCapacity);
    // Packed with the same flags IsModified uses, so the two images can be compared byte for byte.
    PackImage(image, true, false);
    savedImage.assign(image.data(), image.size());
}

bool BVDocument::IsModified() const
{
    msgpack::sbuffer image(kImageCapacity);
    PackImage(image, true, false);
    // The sizes are compared first, so memcmp runs only over equal lengths and stays inside
    // savedImage.
    return image.size() != savedImage.size() || std::memcmp(image.data(), savedImage.begin(), image.size()) != 0;
}
