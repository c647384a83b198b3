#pragma once
#include <cstdint>

namespace z
{

class Texture2D;

// The textures a render context draws into instead of the window: up to 16 colour attachments
// with an enable flag each, and a depth attachment. Does not own its textures; the device
// makes one framebuffer per context and target and drops them when the target dies.
class RenderTarget
{
public:
    static constexpr int kMaxColorAttachments = 16;

    struct Size
    {
        int width = 0;
        int height = 0;
        bool operator==(const Size& other) const = default;
    };

    RenderTarget();
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Slot indexes run from 0 to 15; others are ignored (null, false).
    void SetColorAttachment(int n, Texture2D* texture, bool enabled);
    Texture2D* GetColorAttachment(int n) const;
    bool IsColorAttachmentEnabled(int n) const;
    void SetColorAttachmentEnabled(int n, bool enabled);
    void SetAllColorAttachmentsEnabled(bool enabled);
    void SetDepthAttachment(Texture2D* texture) { depthAttachment = texture; }
    Texture2D* GetDepthAttachment() const { return depthAttachment; }
    // Any slot holding a texture, enabled or not.
    bool HasColorAttachment() const;
    bool HasDepthAttachment() const { return depthAttachment != nullptr; }
    // The smallest width and height over every attached texture; 0 x 0 without any.
    Size GetSize() const;

private:
    Texture2D* depthAttachment = nullptr;
    Texture2D* colorAttachments[kMaxColorAttachments] = {};
    bool enabledFlags[kMaxColorAttachments] = {};
};

}
