#pragma once

#include "Renderer_ITexture.h"

#include "Core_SmartPointer.h"

#include <vector>

namespace Renderer
{
class Surface;

// An OpenGL texture made from an image file. PNG, BMP and JPEG files are
// decoded and uploaded level by level (resized to powers of two when the
// context needs them, limited to its largest size, every mipmap level
// scaled from the full image); any other file becomes a surface (raw
// surface file or the test pattern) uploaded through GLU.
class TextureOGL : public ITexture
{
public:
    TextureOGL(const Core::String& path, bool mipmaps);
    ~TextureOGL() override;

    int GetWidth() override { return m_Width; }
    int GetHeight() override { return m_Height; }
    int GetPixelFormat() override { return m_Format; }
    int GetDimension() override { return 1; }
    unsigned int GetHandle() override { return m_Handle; }
    void Reload() override;
    void ReleaseHandle() override;
    bool HasMipmaps() override { return m_HasMipmaps; }
    const Core::String& GetFileName() override { return m_FileName; }
    // The size of the uploaded full-size level; 0 where GLU chose it.
    int GetLevelWidth() const { return m_LevelWidth; }
    int GetLevelHeight() const { return m_LevelHeight; }

private:
    void LoadFile(const Core::String& path, bool mipmaps);
    bool LoadDecoded(const Core::String& path, bool mipmaps, bool nonPowerOfTwo, int limit);
    void Upload(Surface& surface, bool mipmaps);

    int m_Width;
    int m_Height;
    int m_LevelWidth;
    int m_LevelHeight;
    unsigned int m_Handle;
    int m_Format;
    Core::String m_FileName;
    bool m_MipmapsRequested;
    bool m_HasMipmaps;
};

// The texture for the path: the one already made for exactly this path
// (with the mipmap choice of its first creation), else a new one. Never
// fails: an unreadable file gives the test pattern.
Core::SmartPointer<ITexture> CreateTexture(const Core::String& path, bool mipmaps);

// A counted reference to every texture made from a file, for as long as
// the list lives: what is made from the same path meanwhile takes over
// the texture instead of reading the file again, and a texture that
// nobody took goes with the list. A level switch holds the outgoing
// level's textures this way while the next level is built.
std::vector<Core::SmartPointer<ITexture>> HoldFileTextures();
} // namespace Renderer
