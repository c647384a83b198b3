#pragma once
#include "z_Graphics2DAtlasImage.h"
#include "z_Graphics2DFont.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;

namespace Poco
{
class Logger;
}

namespace z
{

class TextureAtlas;
class Texture2D;

// The process-wide home of 2D text: FreeType, the font registry (ids from 1, by name), per font
// and pixel size the metrics and rendered glyphs, and the one single-channel glyph atlas, which
// also holds a white block for untextured fills and any 8-bit images added under ids of their
// own. Made by the first GetInstance (which needs the render device: the atlas is sized from its
// maximum texture size) and kept until the process ends. Main thread only, but for creation.
class Graphics2DResources
{
public:
    // Pixel sizes outside this range are clamped: FreeType and the atlas cannot serve them.
    static constexpr int MIN_PIXEL_SIZE = 1;
    static constexpr int MAX_PIXEL_SIZE = 512;

    struct TexelUV
    {
        float u;
        float v;
    };

    // Never null; the first call constructs the instance.
    static Graphics2DResources* GetInstance();
    // Deletes the instance, so that the next GetInstance builds a fresh one for the current
    // render device. For tests and teardown: every pointer into the old instance dies with it.
    static void ReleaseInstance();

    static int ClampPixelSize(int pixelSize);

    // ---- Fonts ----

    // The font's id, or -1 when the face cannot be opened or has no Unicode map. A name already
    // registered returns its id without looking at the data. The data is not copied: it must
    // stay valid and unchanged while the font exists.
    int OpenFontFromMemory(const std::string& name, const void* data, std::size_t size);
    // The same from a file; the path is the font's name.
    int OpenFontFromFile(const std::string& path);
    // Null for an id that is not registered.
    Graphics2DFont* GetFont(int id) const;
    // The id registered under that name, or -1.
    int GetFontId(const std::string& name) const;

    // ---- Metrics and glyphs (pointers valid until ClearGlyphCache) ----

    // Whether the face maps the code point; renders nothing.
    bool HasGlyph(Graphics2DFont* font, unsigned codePoint) const;
    // Null only for a null font.
    Graphics2DFontSize* GetSizeMetrics(Graphics2DFont* font, int pixelSize);
    // Null for a null font, an unmapped code point, a glyph FreeType cannot load or render as
    // coverage, a glyph larger than the whole atlas, and when the atlas is full (the whole
    // cache has then been cleared, see GetGlyphCacheGeneration).
    const Graphics2DGlyph* GetGlyph(Graphics2DFont* font, int pixelSize, unsigned codePoint);
    // Drops every size record and glyph and empties the atlas but for the white block.
    void ClearGlyphCache();
    // Grows by one with every ClearGlyphCache: a caller holding glyph pointers or queued
    // texture coordinates sees that they went stale.
    std::uint64_t GetGlyphCacheGeneration() const { return glyphCacheGeneration; }

    // Called at the start of ClearGlyphCache, before any atlas texel can change, so that
    // drawing queued with the old glyphs can be flushed. Returns the handler it replaces, so
    // callers can install theirs for a scope and put the previous one back.
    using ClearHandler = std::function<void()>;
    ClearHandler SetBeforeClearHandler(ClearHandler handler);

    // ---- Atlas ----

    // Image id, or -1 when the atlas has no room. pixels: width x height bytes, top row first.
    // Images survive ClearGlyphCache: they are placed again (GetImage then gives the new place).
    int AddImage(const unsigned char* pixels, int width, int height);
    const Graphics2DAtlasImage* GetImage(int id) const;

    TextureAtlas* GetAtlas() const { return atlas.get(); }
    // Null only when the atlas could not be made.
    Texture2D* GetAtlasTexture() const;
    // A texel inside the white block: untextured drawing uses it.
    TexelUV GetWhiteTexel() const { return whiteTexel; }

    // The FreeType version the program was built with, "major.minor.patch".
    static std::string GetFreeTypeVersion();

    Graphics2DResources(const Graphics2DResources&) = delete;
    Graphics2DResources& operator=(const Graphics2DResources&) = delete;

private:
    Graphics2DResources();
    ~Graphics2DResources();

    void InitFontSystem();
    void InitRenderResources();
    int RegisterFace(const std::string& name, FT_FaceRec_* face);
    void AddWhiteBlock();
    // Whether a w x h bitmap would fit beside the white block in an emptied atlas.
    bool FitsEmptyAtlas(int width, int height) const;
    void PlaceImage(Graphics2DAtlasImage& image, int region) const;

    // An image with a copy of its pixels, to place it again when the atlas is emptied.
    struct StoredImage
    {
        Graphics2DAtlasImage image;
        std::vector<unsigned char> pixels;
    };

    int nextImageId = 1;
    std::unordered_map<int, StoredImage> images;
    FT_LibraryRec_* library = nullptr;
    int nextFontId = 1;
    std::unordered_map<std::string, int> fontNames;
    std::unordered_map<int, std::unique_ptr<Graphics2DFont>> fonts;
    std::unique_ptr<TextureAtlas> atlas;
    TexelUV whiteTexel{0.0f, 0.0f};
    Poco::Logger& logger;
    std::uint64_t glyphCacheGeneration = 0;
    ClearHandler beforeClear;
};

}
