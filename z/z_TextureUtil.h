#pragma once
#include "z_RenderState.h"

namespace Poco
{
class Logger;
}

namespace z
{

class RenderTarget;
class Shader;
class Texture2D;
class VertexBuffer;
class VertexFormat;

// Draws into textures on the GPU through an offscreen render target: clears a texture to a
// colour and copies one texture into another with a quad (optionally through the caller's
// fragment shader, blended, flipped, or scaled and moved). One per process, made on first use
// and never torn down; it draws through the calling thread's current render context, so it
// runs on the rendering (main) thread only. Needs the framework shader library loaded.
class TextureUtil
{
public:
    static TextureUtil* GetInstance();

    void Clear(Texture2D* texture, const float color[4]);
    // fragmentShader null: the plain copy. The blend state stays for later copies.
    void Copy(Texture2D* source, Texture2D* target, bool flip, Shader* fragmentShader, const BlendState& blend);
    // A rectangle texture, sampled in texels; keeps the blend state of the previous copy.
    void CopyRect(Texture2D* source, Texture2D* target, bool flip);
    // The source at its own size in target pixels, moved by offset (pixels).
    void CopyTransformed(Texture2D* source, Texture2D* target, bool flip, Shader* fragmentShader,
                         const BlendState& blend, const float offset[2]);
    // One quad over (0, 0, width, height) of the render target; restores the viewport.
    void DrawQuad(int width, int height, bool flip);

    const DrawState& GetDrawState() const { return drawState; }
    Shader* GetCopyVertexShader() const { return copyVertexShader; }

private:
    TextureUtil();
    ~TextureUtil() = delete;
    void BindFragment(Texture2D* source, Shader* fragmentShader);

    RenderTarget* renderTarget;
    Shader* copyVertexShader;
    Shader* copyFragmentShader;
    Shader* copyRectFragmentShader;
    VertexFormat* vertexFormat;
    VertexBuffer* vertexBuffer;
    DrawState drawState;
    Poco::Logger& logger;
};

}
