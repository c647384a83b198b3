#pragma once
#include "z_Link.h"

#include <cstdint>

namespace z
{

struct TextureKind
{
    enum Type
    {
        TEXTURE_2D = 0,
        TEXTURE_2D_ARRAY = 1,
        TEXTURE_CUBE = 2
    };
};

// How a texture is sampled; codes of the back ends' tables. Hashed for their sampler caches.
struct TextureSampling
{
    // The filters both tables start with; the minifying one goes on with the mipmapped ones.
    static constexpr std::int32_t kNearest = 0;
    static constexpr std::int32_t kLinear = 1;

    std::int32_t minFilter = 1;
    std::int32_t magFilter = 1;
    std::int32_t wrapS = 1;
    std::int32_t wrapT = 1;
    std::int32_t compare = 0;

    std::uint64_t GetHash() const;
    bool operator==(const TextureSampling& other) const = default;
};

// What drawing code hands to shaders and render targets: names one or more texture resources
// and the kind of device texture to make from them. Owned by its creator (not reference
// counted); shader parameters link to it and read null once it is deleted. Main thread only.
class Texture : public LinkTarget<Texture>
{
public:
    struct ImageAccess
    {
        enum Type { READ = 0, WRITE = 1, READ_WRITE = 2 };
    };

    // Counted as render changes: a texture made or gone changes what drawing that names it reads.
    Texture(int format, int kind);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int format;
    const int kind;
    TextureSampling sampling;
    bool generateMipmaps = false;
    // Binding as an image.
    std::int32_t imageLevel = 0;
    std::int32_t imageAccess = ImageAccess::READ;
};

}
