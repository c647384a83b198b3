/*
 * Holds the single process-wide owner of FreeType, the font registry, per-size metrics and glyphs,
 * and the single-channel texture atlas they are drawn from. GetInstance builds it under a mutex
 * and registers one exit handler; the constructor starts FreeType and opens the embedded font,
 * then sizes the atlas from the render device and puts the white block in first. GetGlyph renders
 * a code point with FreeType, converts the bitmap to one coverage byte per pixel, adds it to the
 * atlas and caches the result by font, clamped pixel size and code point. When the atlas is full,
 * ClearGlyphCache calls the before-clear handler, drops every size record, empties the atlas and
 * places the white block and every stored image again. Added images keep a copy of their pixels so
 * that this re-placement is possible.
 */
#include "z_Graphics2DResources.h"

#include "z_App.h"
#include "z_Log.h"
#include "z_RenderDevice.h"
#include "z_Texture2D.h"
#include "z_TextureAtlas.h"
#include "z_TextureAtlasPacker.h"
#include "z_TextureFormat.h"

#include <Poco/Format.h>
#include <Poco/Mutex.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// "font-internal", embedded by the build (z/CMakeLists.txt).
extern "C" const unsigned char z_internal_font[];
// One past the embedded font's last byte: the font's size is the distance between the two symbols,
// as InitFontSystem computes it.
extern "C" const unsigned char z_internal_font_end[];


#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature.
#define QUORBEL_HAS_LSAN 1
#endif
#endif
#if !defined(QUORBEL_HAS_LSAN) && defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ instead.
#define QUORBEL_HAS_LSAN 1
#endif
#if defined(QUORBEL_HAS_LSAN)
#include <sanitizer/lsan_interface.h>
#else
// Defined as 0 otherwise, so that the #if in IgnoreAtExit always has a value to test.
#define QUORBEL_HAS_LSAN 0
#endif

namespace z
{

namespace
{

// Marks memory deliberately left to the system at exit, so that a leak checker skips it and
// everything it points to.
void IgnoreAtExit(const void* object)
{
#if QUORBEL_HAS_LSAN
    // A released empty slot or a FreeType library that never started gives null, and only real
    // objects are passed on.
    if (object != nullptr)
        __lsan_ignore_object(object);
#else
    // Silences the unused parameter when no leak checker is built in.
    static_cast<void>(object);
#endif
}

// Three texels a side, so that the centre texel has white neighbours on every side.
constexpr int WHITE_BLOCK_SIDE = 3;
// The atlas is square, min(device maximum, 4096) texels a side.
constexpr int MAX_ATLAS_SIDE = 4096;

// Logs the instance's address as an integer ID.
std::uint64_t AddressOf(const void* object)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
}

// The singleton's state, reached only through InstanceSlot; it is heap-allocated so that the exit
// handler decides when it dies.
struct Instance
{
    Poco::Mutex mutex;
    Graphics2DResources* object = nullptr;
    bool exitHandlerRegistered = false;
};

// Returns a reference so that the exit handler can null the pointer, after which ReleaseInstance
// does nothing.
Instance*& InstanceSlot()
{
    // Deleted by the exit handler, after the instance: the handler needs the mutex until then.
    static Instance* instance = new Instance();
    return instance;
}

// The glyph slot's bitmap as one coverage byte per pixel, top row first, width bytes per row.
// False for bitmaps that carry colour rather than coverage (colour emoji, LCD filtering).
bool CopyCoverage(FT_Library library, const FT_Bitmap& source, std::vector<std::uint8_t>& out)
{
    const int width = static_cast<int>(source.width);
    const int rows = static_cast<int>(source.rows);
    // The output is sized and zeroed before any check, so callers always get exactly width x rows
    // bytes when true is returned.
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0);
    // An empty bitmap, such as a space, is valid coverage with no bytes.
    if (width == 0 || rows == 0)
        return true;

    FT_Bitmap converted;
    // Initialised on every path so that the single FT_Bitmap_Done at the end is valid even when
    // nothing was converted.
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* grey = &source;
    // Number of grey levels in the source; 256 means the bytes are copied as they are.
    int levels = 256;
    switch (source.pixel_mode)
    {
    case FT_PIXEL_MODE_GRAY:
        // A grey bitmap reporting one level or none is read as full 8-bit.
        levels = source.num_grays > 1 ? source.num_grays : 256;
        break;
    case FT_PIXEL_MODE_MONO:
    case FT_PIXEL_MODE_GRAY2:
    case FT_PIXEL_MODE_GRAY4:
        // Bit-packed: unpacked to one byte per pixel holding 0 .. num_grays - 1.
        if (FT_Bitmap_Convert(library, &source, &converted, 1) != 0)
        {
            FT_Bitmap_Done(library, &converted);
            return false;
        }
        grey = &converted;
        // A converted mono bitmap holds 0 and 1, so it is treated as two levels.
        levels = converted.num_grays > 1 ? converted.num_grays : 2;
        break;
    default:
        // Colour, LCD and any other pixel mode are not coverage.
        return false;
    }

    // Rows by pitch: a row may be padded, and a negative pitch means the rows run bottom up.
    const int pitch = grey->pitch;
    const std::uint8_t* row = grey->buffer;
    if (pitch < 0)
        row += static_cast<std::ptrdiff_t>(rows - 1) * -pitch;
    for (int y = 0; y < rows; ++y, row += pitch)
    {
        std::uint8_t* target = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (levels == 256)
            std::memcpy(target, row, static_cast<std::size_t>(width));
        else
            for (int x = 0; x < width; ++x)
                target[x] = static_cast<std::uint8_t>(std::min(255, row[x] * 255 / (levels - 1)));
    }
    // Frees the converted buffer; for a grey source it was never filled and this is a no-op.
    FT_Bitmap_Done(library, &converted);
    return true;
}

}

// ---- Instance ----

Graphics2DResources* Graphics2DResources::GetInstance()
{
    Instance* instance = InstanceSlot();
    // The lock covers creation, so two threads racing for the first instance build only one.
    Poco::Mutex::ScopedLock lock(instance->mutex);
    if (instance->object == nullptr)
    {
        instance->object = new Graphics2DResources();
        // The flag keeps a Release then Get sequence from registering a second handler.
        if (!instance->exitHandlerRegistered)
        {
            instance->exitHandlerRegistered = true;
            // Captures nothing, so the lambda converts to the plain function pointer atexit needs;
            // it takes no lock because the mutex dies with the Instance it deletes.
            std::atexit([] {
                Instance*& slot = InstanceSlot();
                // The destructor runs here; at exit it takes the leave-to-the-system path when App
                // reports it is exiting.
                delete slot->object;
                slot->object = nullptr;
                delete slot;
                slot = nullptr;
            });
        }
    }
    return instance->object;
}

void Graphics2DResources::ReleaseInstance()
{
    Instance* instance = InstanceSlot();
    // Null once the exit handler has run.
    if (instance == nullptr)
        return;
    Poco::Mutex::ScopedLock lock(instance->mutex);
    // Every font, size, glyph and image pointer handed out by the old instance dies here.
    delete instance->object;
    instance->object = nullptr;
}

int Graphics2DResources::ClampPixelSize(int pixelSize)
{
    // Example: 0 becomes 1, 1000 becomes 512.
    return std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
}

std::string Graphics2DResources::GetFreeTypeVersion()
{
    return Poco::format("%d.%d.%d", FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH);
}

Graphics2DResources::Graphics2DResources() : logger(GetLogger("z.Graphics2DResources"))
{
    images.max_load_factor(1.0f);
    fontNames.max_load_factor(1.0f);
    fonts.max_load_factor(1.0f);
    LogDebug(logger, "CONSTRUCT: ID[%?d]", AddressOf(this));
    // Fonts first, then the atlas: each may fail alone, leaving a null library (every open then
    // returns -1) or a null atlas (GetGlyph then returns null).
    InitFontSystem();
    InitRenderResources();
}

Graphics2DResources::~Graphics2DResources()
{
    const App* app = App::GetInstance();
    if (app != nullptr && app->IsExiting())
    {
        // The process is ending: leave the faces and FreeType to the system. A leak checker
        // is told so, or it would count them as lost.
        for (auto& entry : fonts)
            IgnoreAtExit(entry.second.release());
        fonts.clear();
        IgnoreAtExit(library);
        return;
    }
    LogDebug(logger, "DESTRUCT: ID[%?d]", AddressOf(this));
    // Fonts go first, then the library they were opened with.
    fonts.clear();
    if (library != nullptr)
        FT_Done_FreeType(library);
}

void Graphics2DResources::InitFontSystem()
{
    LogNotice(logger, "InitFontSystem...");
    LogDebug(logger, "Init FreeType: %i.%i.%i...", FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH);
    FT_Library handle = nullptr;
    // On failure the library stays null, and every later font open returns -1.
    if (FT_Init_FreeType(&handle) != 0)
    {
        LogError(logger, "Could not init freetype library!");
        return;
    }
    library = handle;
    LogNotice(logger, "Creating internal fonts...");
    // Registered before any other font, so when it opens it gets id 1.
    OpenFontFromMemory("font-internal", z_internal_font,
                       static_cast<std::size_t>(z_internal_font_end - z_internal_font));
    if (logger.notice())
    {
        LogNotice(logger, "Creating internal fonts... DONE!");
        LogNotice(logger, "InitFontSystem... DONE!");
    }
}

void Graphics2DResources::InitRenderResources()
{
    LogNotice(logger, "InitRenderResources...");
    RenderDevice* device = RenderDevice::GetInstance(true);
    // Without a device the size is 0 and no atlas is made.
    const int maxSize = device != nullptr ? device->capabilities.MAX_TEXTURE_SIZE : 0;
    const int side = std::min(maxSize, MAX_ATLAS_SIDE);
    // The white block alone needs 5 x 5 texels inside the atlas's own one-texel margin.
    if (side < WHITE_BLOCK_SIDE + 4)
    {
        LogError(logger, "No texture atlas: the render device's maximum texture size is %?d", maxSize);
        return;
    }
    atlas = std::make_unique<TextureAtlas>(TextureAtlas::Size{side, side, 1}, TextureFormat::A8);
    LogNotice(logger, "Created texture atlas of size %?d", side);
    AddWhiteBlock();
    LogNotice(logger, "InitRenderResources... DONE!");
}

// Must be the first region added to an empty atlas: whiteTexel assumes it sits at (1, 1), so it
// follows creation and every Clear.
void Graphics2DResources::AddWhiteBlock()
{
    const std::uint8_t white[WHITE_BLOCK_SIDE * WHITE_BLOCK_SIDE] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    atlas->Add(WHITE_BLOCK_SIDE, WHITE_BLOCK_SIDE, white);
    // The first region of an empty atlas sits at (1, 1): with its border the block covers
    // texels 2 to 4, and texel 3 is its centre.
    whiteTexel = {3.0f * atlas->inverseWidth, 3.0f * atlas->inverseHeight};
}

Texture2D* Graphics2DResources::GetAtlasTexture() const
{
    // Null when InitRenderResources made no atlas.
    return atlas ? atlas->GetTexture() : nullptr;
}

// ---- Fonts ----

int Graphics2DResources::OpenFontFromMemory(const std::string& name, const void* data, std::size_t size)
{
    // A known name returns its id even if the data differ.
    if (const auto it = fontNames.find(name); it != fontNames.end())
        return it->second;
    FT_Face face = nullptr;
    if (library == nullptr ||
        FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size), 0, &face) != 0)
    {
        LogError(logger, "Could not open font from memory: '%s'", name);
        return -1;
    }
    // RegisterFace takes over the face, closing it on failure.
    return RegisterFace(name, face);
}

int Graphics2DResources::OpenFontFromFile(const std::string& path)
{
    if (const auto it = fontNames.find(path); it != fontNames.end())
        return it->second;
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, path.c_str(), 0, &face) != 0)
    {
        LogError(logger, "Could not open font file: '%s'", path);
        return -1;
    }
    return RegisterFace(path, face);
}

int Graphics2DResources::RegisterFace(const std::string& name, FT_FaceRec_* face)
{
    // Faces without a Unicode map are closed here and consume no id.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
    {
        LogError(logger, "Could not set Unicode character map");
        FT_Done_Face(face);
        return -1;
    }
    // Ids only grow and are never reused, even after a failed open.
    const int id = nextFontId++;
    fontNames[name] = id;
    fonts[id] = std::make_unique<Graphics2DFont>(face, id);
    return id;
}

Graphics2DFont* Graphics2DResources::GetFont(int id) const
{
    const auto it = fonts.find(id);
    return it != fonts.end() ? it->second.get() : nullptr;
}

int Graphics2DResources::GetFontId(const std::string& name) const
{
    const auto it = fontNames.find(name);
    return it != fontNames.end() ? it->second : -1;
}

// ---- Metrics and glyphs ----

bool Graphics2DResources::HasGlyph(Graphics2DFont* font, unsigned codePoint) const
{
    return font != nullptr && FT_Get_Char_Index(font->face, codePoint) != 0;
}

Graphics2DFontSize* Graphics2DResources::GetSizeMetrics(Graphics2DFont* font, int pixelSize)
{
    if (font == nullptr)
        return nullptr;
    // Clamped first, so out-of-range sizes share the record of the nearest allowed size.
    pixelSize = ClampPixelSize(pixelSize);
    if (const auto it = font->sizes.find(pixelSize); it != font->sizes.end())
        return &it->second;

    // Inserted before SetPixelSize, so a size that fails is cached as unusable and not tried again
    // until ClearGlyphCache.
    Graphics2DFontSize& record = font->sizes[pixelSize];
    if (!font->SetPixelSize(pixelSize))
    {
        record.usable = false;
        LogError(logger, "Font %d cannot be set to %d pixels", font->id, pixelSize);
        return &record;
    }
    const FT_Face face = font->face;
    if (face->units_per_EM > 0)
    {
        // From the design values: FreeType's scaled metrics are rounded and hinted.
        const double f = static_cast<double>(pixelSize) / static_cast<double>(face->units_per_EM);
        // Example: 16 pixels, 2048 units per EM, ascender 1900 gives 14.84.
        record.lineHeight = static_cast<float>(face->height * f);
        record.ascender = static_cast<float>(face->ascender * f);
        record.descender = static_cast<float>(face->descender * f);
    }
    else
    {
        // A bitmap font has no design units; its strike's metrics are all there is.
        record.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
        record.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
        record.descender = static_cast<float>(face->size->metrics.descender) / 64.0f;
    }
    // The descender is negative: height 20, ascender 15, descender -4 gives a gap of 1.
    record.lineGap = record.lineHeight - record.ascender + record.descender;
    return &record;
}

bool Graphics2DResources::FitsEmptyAtlas(int width, int height) const
{
    // A scratch packer in the state Clear leaves: the white block first, each size widened by 2
    // for a texel of border on either side.
    TextureAtlasPacker empty(atlas->width, atlas->height);
    empty.Allocate(WHITE_BLOCK_SIDE + 2, WHITE_BLOCK_SIDE + 2);
    return empty.Allocate(width + 2, height + 2) != -1;
}

const Graphics2DGlyph* Graphics2DResources::GetGlyph(Graphics2DFont* font, int pixelSize, unsigned codePoint)
{
    if (font == nullptr || !atlas)
        return nullptr;
    // Never null here, since the font is not null.
    Graphics2DFontSize* size = GetSizeMetrics(font, pixelSize);
    if (!size->usable)
        return nullptr;
    if (const auto it = size->glyphs.find(codePoint); it != size->glyphs.end())
        return &it->second;

    // Clamped again because the face is shared by all sizes: another size may have been set on it
    // since this record was made.
    pixelSize = ClampPixelSize(pixelSize);
    if (!font->SetPixelSize(pixelSize))
        return nullptr;
    // An unmapped code point is not cached, so each call looks it up again.
    if (FT_Get_Char_Index(font->face, codePoint) == 0)
        return nullptr;
    // Renders into the slot's bitmap using FreeType's autohinter.
    if (FT_Load_Char(font->face, codePoint, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
    {
        LogError(logger, "Could not load character");
        return nullptr;
    }
    const FT_GlyphSlot slot = font->face->glyph;
    std::vector<std::uint8_t> coverage;
    if (!CopyCoverage(library, slot->bitmap, coverage))
    {
        LogError(logger, "Glyph U+%04X of font %d is not a coverage bitmap", codePoint, font->id);
        return nullptr;
    }
    const int width = static_cast<int>(slot->bitmap.width);
    const int rows = static_cast<int>(slot->bitmap.rows);

    // -1 means the atlas has no room for this bitmap.
    const int region = atlas->Add(width, rows, coverage.data());
    if (region == -1)
    {
        // A glyph too large even for an emptied atlas would only cost every cached glyph.
        if (!FitsEmptyAtlas(width, rows))
        {
            // Emptying the atlas would not help, so keep what is there.
            LogError(logger, "Glyph U+%04X of %d x %d pixels does not fit the texture atlas", codePoint, width, rows);
            return nullptr;
        }
        LogError(logger, "Texture atlas FULL!");
        // The glyph that did not fit is not added; the caller sees a new generation and can ask
        // again.
        ClearGlyphCache();
        return nullptr;
    }

    // Inserted only after the atlas accepted the bitmap.
    Graphics2DGlyph& glyph = size->glyphs[codePoint];
    glyph.width = width;
    glyph.rows = rows;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // 26.6 fixed point truncated to whole pixels: 1000 becomes 15.
    glyph.advanceX = static_cast<float>(slot->advance.x >> 6);
    glyph.advanceY = static_cast<float>(slot->advance.y >> 6);
    const TextureAtlas::Rect rect = atlas->GetRegion(region);
    const TextureAtlas::UV uv = atlas->GetRegionUV(region);
    glyph.atlasX = rect.x;
    glyph.atlasY = rect.y;
    glyph.uLeft = uv.left;
    glyph.uRight = uv.right;
    glyph.vTop = uv.top;
    glyph.vBottom = uv.bottom;
    return &glyph;
}

Graphics2DResources::ClearHandler Graphics2DResources::SetBeforeClearHandler(ClearHandler handler)
{
    // Hands back the previous handler so that a scoped caller can restore it.
    ClearHandler previous = std::move(beforeClear);
    beforeClear = std::move(handler);
    return previous;
}

void Graphics2DResources::ClearGlyphCache()
{
    if (beforeClear)
    {
        // A copy: the handler may install another one while it runs.
        const ClearHandler handler = beforeClear;
        handler();
    }
    // Destroys every size record and its glyphs, so every pointer from GetSizeMetrics and GetGlyph
    // dangles, and unusable sizes are tried again.
    for (auto& entry : fonts)
        entry.second->sizes.clear();
    // Bumped even without an atlas, so holders of size pointers still notice.
    ++glyphCacheGeneration;
    if (!atlas)
        return;
    // The white block goes back first so that whiteTexel stays correct.
    atlas->Clear();
    AddWhiteBlock();
    // Images keep their ids: they are placed again, after the white block.
    for (auto it = images.begin(); it != images.end();)
    {
        Graphics2DAtlasImage& image = it->second.image;
        const int region = atlas->Add(image.width, image.height, it->second.pixels.data());
        if (region == -1)
        {
            LogError(logger, "Atlas image %d no longer fits the texture atlas", image.id);
            // Packing in map order can differ from the order the images first went in; a dropped
            // image makes GetImage return null for its id.
            it = images.erase(it);
            continue;
        }
        PlaceImage(image, region);
        ++it;
    }
}

// ---- Atlas images ----

void Graphics2DResources::PlaceImage(Graphics2DAtlasImage& image, int region) const
{
    const TextureAtlas::Rect rect = atlas->GetRegion(region);
    const TextureAtlas::UV uv = atlas->GetRegionUV(region);
    image.atlasX = rect.x;
    image.atlasY = rect.y;
    image.uLeft = uv.left;
    image.uRight = uv.right;
    image.vTop = uv.top;
    image.vBottom = uv.bottom;
}

int Graphics2DResources::AddImage(const unsigned char* pixels, int width, int height)
{
    // Zero width or height passes; negative sizes and null pixels do not.
    if (!atlas || pixels == nullptr || width < 0 || height < 0)
        return -1;
    // Added before an id is taken, so a failed add consumes no id.
    const int region = atlas->Add(width, height, pixels);
    if (region == -1)
        return -1;
    const int id = nextImageId++;
    StoredImage& stored = images[id];
    stored.image.id = id;
    stored.image.width = width;
    stored.image.height = height;
    // The copy lets ClearGlyphCache place the image again.
    stored.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    PlaceImage(stored.image, region);
    return id;
}

const Graphics2DAtlasImage* Graphics2DResources::GetImage(int id) const
{
    const auto it = images.find(id);
    // unordered_map keeps element addresses across insertions, so the pointer lasts until the
    // image is erased.
    return it != images.end() ? &it->second.image : nullptr;
}

}
