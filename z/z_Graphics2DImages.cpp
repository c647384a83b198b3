// Images and procedural fills of z::Graphics2D: one textured or shader-filled quad each.
#include "z_Graphics2D.h"

#include "z_Align.h"
#include "z_Graphics2DResources.h"
#include "z_Shader.h"
#include "z_Texture2D.h"
#include "z_TextureFormat.h"

#include <algorithm>
#include <cmath>

namespace z
{

namespace
{

// Texture coordinates of the procedural fills: v grows upwards.
const glm::vec2 kFillUV[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};

}

// Corners go top-left, top-right, bottom-left, bottom-right, shifted by the current translation.
// The indices count from vertexCount, so corner k is vertex b + k.
void Graphics2D::PutQuad(const Rectangle<float>& rect, Color8 color, const glm::vec2 uv[4], Texture2D* texture,
                         Shader* shader, bool opaque)
{
    MakeRoom(4, 6);
    const float x = rect.x + translation.x;
    const float y = rect.y + translation.y;
    const glm::vec2 corners[4] = {{x, y}, {x + rect.w, y}, {x, y + rect.h}, {x + rect.w, y + rect.h}};
    Vertex* v = LockVertices();
    std::uint16_t* out = LockIndices();
    for (int k = 0; k < 4; ++k)
        v[k] = {corners[k].x, corners[k].y, color.r, color.g, color.b, color.a, uv[k].x, uv[k].y};
    const std::uint32_t b = vertexCount;
    // Two triangles sharing the edge from corner 1 to corner 2: the upper-left half, then the
    // lower-right half.
    const std::uint32_t tri[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
    for (std::uint32_t index : tri)
        *out++ = static_cast<std::uint16_t>(index);
    UnlockBuffers();
    QueueBatch(4, 6, texture, shader, opaque);
}

// A texture with a resource takes its format from that resource. Only a one-channel resource gets
// the alpha shader. Any depth format gets the depth shader, whatever its channels.
Shader* Graphics2D::ChooseImageShader(Texture2D* texture) const
{
    const TextureResource* resource = texture->GetResource();
    const int format = resource != nullptr ? resource->format : texture->format;
    if (format == TextureFormat::D16 || format == TextureFormat::D24 || format == TextureFormat::D32)
        return shaders[SHADER_IMAGE_DEPTH];
    if (resource != nullptr && resource->channels == 1)
        return shaders[SHADER_IMAGE_ALPHA];
    return shaders[SHADER_IMAGE];
}

void Graphics2D::DrawImage(const Rectangle<float>& rect, const ColorRGBA& tint, Texture2D* texture,
                           bool flipHorizontally, bool flipVertically, int scaleMode, const glm::vec2& a,
                           const glm::vec2& b, const GUIAlignment& alignment)
{
    // Nothing to show, and the fitted modes would divide by the zero size.
    if (texture == nullptr || texture->GetWidth() <= 0 || texture->GetHeight() <= 0)
        return;
    const Color8 color = ToBytes(tint);
    MakeRoom(4, 6);
    // The natural size of the sampled part. For example, a = (0, 0) and b = (0.5, 1) on a 256x128
    // texture give 128x128.
    const float iw = std::fabs(b.x - a.x) * static_cast<float>(texture->GetWidth());
    const float ih = std::fabs(b.y - a.y) * static_cast<float>(texture->GetHeight());
    const bool fitted = scaleMode == SCALE_FIT || scaleMode == SCALE_FILL || scaleMode == SCALE_NATURAL;
    // An empty coordinate range has no natural size to fit or centre.
    if (fitted && (!(iw > 0.0f) || !(ih > 0.0f)))
        return;

    // Any other scale mode stretches the image over the whole rect.
    Rectangle<float> placed = rect;
    if (scaleMode == SCALE_FIT || scaleMode == SCALE_FILL)
    {
        // For a 200x100 rect and a 128x128 image, FIT takes s = min(0.78125, 1.5625) and gives
        // 100x100, which CENTER moves right by 50. FILL takes 1.5625 and gives 200x200, which
        // MIDDLE moves up by 50, overflowing the rect.
        const float s = scaleMode == SCALE_FIT ? std::min(rect.h / ih, rect.w / iw) : std::max(rect.h / ih, rect.w / iw);
        placed.w = iw * s;
        placed.h = ih * s;
        // The remaining alignments keep the rect's left or top edge.
        if (alignment.h == AlignH::CENTER)
            placed.x += (rect.w - placed.w) / 2;
        else if (alignment.h == AlignH::RIGHT)
            placed.x += rect.w - placed.w;
        if (alignment.v == AlignV::MIDDLE)
            placed.y += (rect.h - placed.h) / 2;
        else if (alignment.v == AlignV::BOTTOM)
            placed.y += rect.h - placed.h;
    }
    else if (scaleMode == SCALE_NATURAL)
    {
        placed.w = iw;
        placed.h = ih;
        // Centred on whole pixels: a 51-wide image in a 100-wide rect moves by floor(24.5) = 24.
        // An image larger than the rect gets a negative offset and overflows on both sides.
        placed.x += std::floor((rect.w - iw) / 2);
        placed.y += std::floor((rect.h - ih) / 2);
    }

    float u0 = a.x;
    float u1 = b.x;
    float v0 = a.y;
    float v1 = b.y;
    // Flipping swaps the coordinate ends, so the quad's corners stay where they are and sample the
    // mirrored texels.
    if (flipHorizontally)
        std::swap(u0, u1);
    if (flipVertically)
        std::swap(v0, v1);
    const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    PutQuad(placed, color, uv, texture, ChooseImageShader(texture));
}

void Graphics2D::DrawImageCorners(const Rectangle<float>& rect, const ColorRGBA& tint, Texture2D* texture,
                                  const glm::vec2& topLeft, const glm::vec2& topRight, const glm::vec2& bottomLeft,
                                  const glm::vec2& bottomRight, Shader* shader, bool opaque)
{
    if (texture == nullptr)
        return;
    // The four coordinates follow PutQuad's corner order. A null shader falls back to the one
    // ChooseImageShader picks for the texture.
    const glm::vec2 uv[4] = {topLeft, topRight, bottomLeft, bottomRight};
    PutQuad(rect, ToBytes(tint), uv, texture, shader != nullptr ? shader : ChooseImageShader(texture), opaque);
}

void Graphics2D::DrawAtlasImage(const Rectangle<float>& rect, const ColorRGBA& tint, int imageId)
{
    // The cull test runs before the image lookup. An unknown id draws nothing.
    if (IsCulled(rect))
        return;
    const Color8 color = ToBytes(tint);
    const Graphics2DAtlasImage* image = resources->GetImage(imageId);
    if (image == nullptr)
        return;
    const glm::vec2 uv[4] = {{image->uLeft, image->vTop},
                             {image->uRight, image->vTop},
                             {image->uLeft, image->vBottom},
                             {image->uRight, image->vBottom}};
    // The quad samples defaultTexture at the image's stored coordinates, with no shader passed.
    PutQuad(rect, color, uv, defaultTexture, nullptr);
}

void Graphics2D::DrawColorSpace(const Rectangle<float>& rect)
{
    if (IsCulled(rect))
        return;
    // The shader does not read the colour.
    PutQuad(rect, {255, 255, 255, 255}, kFillUV, nullptr, shaders[SHADER_COLOR_SPACE]);
}

void Graphics2D::DrawCheckerBoard(const Rectangle<float>& rect, float squareSize)
{
    if (IsCulled(rect))
        return;
    Shader* shader = shaders[SHADER_CHECKER_BOARD];
    // Queued first: a flush for room must not draw an earlier board with these parameters.
    MakeRoom(4, 6);
    if (shader != nullptr)
    {
        const float resolution[3] = {rect.w, rect.h, squareSize};
        // The value is set on the shared Shader object, so it applies to every quad queued with
        // this shader until that quad is drawn.
        shader->SetFloat3("fs_pcs.res_size", resolution);
    }
    PutQuad(rect, {255, 255, 255, 255}, kFillUV, nullptr, shader);
    // Drawn now, so that the next board's parameters cannot change this one.
    Flush();
}

void Graphics2D::DrawGrid(const Rectangle<float>& rect, const glm::vec2& minorSpacing, const glm::vec2& minorLineSize,
                          const ColorRGBA& minorColor, const glm::vec2& majorSpacing, const glm::vec2& majorLineSize,
                          const ColorRGBA& majorColor, const glm::vec2& offset)
{
    if (IsCulled(rect))
        return;
    Shader* shader = shaders[SHADER_GRID];
    // The room is made before the uniforms change, as for the checker board, so that a flush for
    // room draws the earlier quads first.
    MakeRoom(4, 6);
    if (shader != nullptr)
    {
        // Packs the rect's size in pixels with the pattern offset into one vec4.
        const float resOffset[4] = {rect.w, rect.h, offset.x, offset.y};
        const float minorC[4] = {minorColor.r, minorColor.g, minorColor.b, minorColor.a};
        // Each size_space vec4 holds the line thickness in x and y, then the spacing in x and y.
        const float minorSizeSpace[4] = {minorLineSize.x, minorLineSize.y, minorSpacing.x, minorSpacing.y};
        const float majorC[4] = {majorColor.r, majorColor.g, majorColor.b, majorColor.a};
        const float majorSizeSpace[4] = {majorLineSize.x, majorLineSize.y, majorSpacing.x, majorSpacing.y};
        shader->SetFloat4("fs_pcs.res_offset", resOffset);
        shader->SetFloat4("fs_pcs.minor_color", minorC);
        shader->SetFloat4("fs_pcs.minor_size_space", minorSizeSpace);
        shader->SetFloat4("fs_pcs.major_color", majorC);
        shader->SetFloat4("fs_pcs.major_size_space", majorSizeSpace);
    }
    PutQuad(rect, {255, 255, 255, 255}, kFillUV, nullptr, shader);
}

}
