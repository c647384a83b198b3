/*
 * Registers GUIImage with the view factory under the name "image" through a static factory object.
 * Drawing shows the linked texture only when it is a 2D texture, with half alpha while the view is
 * disabled.
 */
#include "z_GUIImage.h"

#include "z_Factory.h"
#include "z_Graphics2D.h"
#include "z_Texture2D.h"

namespace z
{

namespace
{

class imageViewFactory : public FactoryBase<GUIView>
{
public:
    imageViewFactory() : FactoryBase<GUIView>("image", typeid(GUIImage)) {}

    GUIView* Create() override { return new GUIImage(); }
};

}

static imageViewFactory imageFactory;

GUIImage::GUIImage() = default;

GUIImage::~GUIImage() = default;

void GUIImage::SetTexture(Texture* value)
{
    texture.Set(value);
}

void GUIImage::DrawContent(Graphics2D& graphics)
{
    // Only 2D textures have a size to draw.
    auto* texture2D = dynamic_cast<Texture2D*>(texture.Get());
    if (texture2D == nullptr)
        return;
    ColorRGBA tint = foregroundColor;
    if (!GetFlag(GUIViewFlag::ENABLED))
        tint.a *= 0.5f;
    // Source coordinates from (0,0) to (1,1) draw the whole texture; each flip bit becomes its own
    // boolean.
    graphics.DrawImage(frame, tint, texture2D, (flipFlags & FLIP_HORIZONTAL) != 0, (flipFlags & FLIP_VERTICAL) != 0,
                       scaleMode, {0.0f, 0.0f}, {1.0f, 1.0f}, imageAlignment);
}

}
