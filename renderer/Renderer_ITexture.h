#pragma once

#include "Core_Object.h"
#include "Core_String.h"

namespace Renderer
{
// A texture object of the graphics library made from an image file.
// Textures are shared per path: make them with Renderer::CreateTexture.
class ITexture : public Core::Object
{
public:
    // The size of the image as read, also when the uploaded texture was
    // resized to powers of two or to the size limit.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // 0: 8-bit RGBA.
    virtual int GetPixelFormat() = 0;
    // 1: two-dimensional (the renderer binds GL_TEXTURE_2D), otherwise
    // one-dimensional.
    virtual int GetDimension() = 0;
    // The graphics library's texture name.
    virtual unsigned int GetHandle() = 0;
    // Loads the file again into a new texture name.
    virtual void Reload() = 0;
    virtual void ReleaseHandle() = 0;
    // The uploaded texture has a mipmap chain.
    virtual bool HasMipmaps() = 0;
    virtual const Core::String& GetFileName() = 0;
};
} // namespace Renderer
