#pragma once
#include "z_GUIAlignment.h"
#include "z_GUIView.h"
#include "z_Link.h"
#include "z_Texture.h"

#include <cstdint>

namespace z
{

// Draws one texture inside its frame with a scale mode, an alignment, optional flips and the
// foreground colour as tint. The texture is held by a non-owning link: once the texture is
// destroyed the view draws nothing. Owned by its parent like every view; main thread only.
class GUIImage : public GUIView
{
public:
    enum Flip : std::uint64_t
    {
        FLIP_HORIZONTAL = 1,
        FLIP_VERTICAL = 2
    };

    GUIImage();
    ~GUIImage() override;

    void DrawContent(Graphics2D& graphics) override;

    // The same texture again changes nothing; null empties the image.
    virtual void SetTexture(Texture* texture);
    Texture* GetTexture() const { return texture.Get(); }

    // Bits of Flip.
    std::uint64_t flipFlags = 0;
    // Graphics2D::ScaleMode: 2 cover, 3 fit, 4 natural size centred; any other value stretches.
    std::int32_t scaleMode = 0;
    // Places the scaled texture for cover and fit: 1 start, 2 centre, 3 end.
    GUIAlignment imageAlignment{2, 2};

private:
    Link<Texture> texture;
};

}
