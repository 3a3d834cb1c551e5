#include "Renderer_TextureOGL.h"

#include "Renderer_OGLRenderer.h"
#include "Renderer_PowerOfTwo.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureRegistry.h"

#include "Core_Memory.h"
#include "PAL_Image.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <vector>

namespace
{
    // Keeps GL_UNPACK_ALIGNMENT at 1 (tightly packed rows) for its lifetime.
    class UnpackAlignmentOne
    {
    public:
        UnpackAlignmentOne()
        {
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &m_Saved);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
        ~UnpackAlignmentOne() { glPixelStorei(GL_UNPACK_ALIGNMENT, m_Saved); }

    private:
        GLint m_Saved;
    };

    int LimitSide(std::uint32_t side, int limit)
    {
        const int value = static_cast<int>(std::min<std::uint32_t>(side, 0x7FFFFFFFu));
        return limit > 0 ? std::min(value, limit) : value;
    }
}

Core::SmartPointer<Renderer::ITexture> Renderer::CreateTexture(const Core::String& path, bool mipmaps)
{
    TextureRegistry* registry = TextureRegistry::GetInstance();
    if (registry != nullptr)
    {
        if (TextureOGL* shared = registry->Find(path))
            return Core::SmartPointer<ITexture>(shared);
    }
    TextureOGL* texture = LUMORA_NEW TextureOGL(path, mipmaps);
    if (registry != nullptr)
        registry->Register(path, texture);
    return Core::SmartPointer<ITexture>(texture);
}

Renderer::TextureOGL::TextureOGL(const Core::String& path, bool mipmaps)
    : m_Width(0), m_Height(0), m_Handle(0), m_Format(0), m_FileName(path), m_MipmapsRequested(mipmaps),
      m_HasMipmaps(mipmaps)
{
    LoadFile(path, mipmaps);
    if (TextureRegistry* registry = TextureRegistry::GetInstance())
        registry->Add(this);
}

Renderer::TextureOGL::~TextureOGL()
{
    if (TextureRegistry* registry = TextureRegistry::GetInstance())
    {
        registry->Remove(this);
        registry->Unregister(m_FileName, this);
    }
    if (m_Handle != 0)
        glDeleteTextures(1, &m_Handle);
}

void Renderer::TextureOGL::Reload()
{
    LoadFile(m_FileName, m_MipmapsRequested);
}

void Renderer::TextureOGL::ReleaseHandle()
{
    glDeleteTextures(1, &m_Handle);
    // The name may be handed out again to another texture; this one must not
    // delete it a second time.
    m_Handle = 0;
}

void Renderer::TextureOGL::LoadFile(const Core::String& path, bool mipmaps)
{
    const int limit = GetMaxTextureSize();
    const bool nonPowerOfTwo = IsGLExtensionSupported("GL_ARB_texture_non_power_of_two");
    m_MipmapsRequested = mipmaps;
    m_HasMipmaps = mipmaps;
    if (LoadDecoded(path, mipmaps, nonPowerOfTwo, limit))
        return;
    Surface surface(path);
    Upload(surface, mipmaps);
}

bool Renderer::TextureOGL::LoadDecoded(const Core::String& path, bool mipmaps, bool nonPowerOfTwo, int limit)
{
    m_Width = 0;
    m_Height = 0;
    m_Format = 0;
    if (!Surface::IsDecodableImagePath(path))
        return false;
    // Images larger than the card takes are scaled down to it below, up to
    // the decoder's own limit.
    PAL::DecodedImage image;
    if (!image.Load(path.c_str(), std::max<int>(limit, PAL::DecodedImage::DefaultMaxSide)))
        return false;

    const int width = image.GetWidth();
    const int height = image.GetHeight();
    m_Width = width;
    m_Height = height;

    std::uint32_t targetWidth = static_cast<std::uint32_t>(width);
    std::uint32_t targetHeight = static_cast<std::uint32_t>(height);
    if (!nonPowerOfTwo)
    {
        targetWidth = NearestPowerOfTwo(targetWidth);
        targetHeight = NearestPowerOfTwo(targetHeight);
    }
    const int levelWidth0 = LimitSide(targetWidth, limit);
    const int levelHeight0 = LimitSide(targetHeight, limit);

    // Every level is scaled from the full image, not from the level above,
    // so that no level inherits the blur of another.
    std::vector<Core::SmartPointer<Surface>> levels;
    std::vector<std::uint8_t> scaled;
    for (int level = 0;; ++level)
    {
        const int levelWidth = std::max(1, levelWidth0 >> level);
        const int levelHeight = std::max(1, levelHeight0 >> level);
        const std::uint8_t* pixels = image.GetPixels();
        if (levelWidth != width || levelHeight != height)
        {
            scaled.assign(static_cast<std::size_t>(levelWidth) * static_cast<std::size_t>(levelHeight) * 4u, 0);
            PAL::ResizeImageRGBA(image.GetPixels(), width, height, scaled.data(), levelWidth, levelHeight);
            pixels = scaled.data();
        }
        Core::SmartPointer<Surface> surface(LUMORA_NEW Surface(0, 0, 0));
        surface->SetFromTopDownRGBA(pixels, levelWidth, levelHeight);
        levels.push_back(surface);
        if (!mipmaps || (levelWidth == 1 && levelHeight == 1))
            break;
    }

    UnpackAlignmentOne alignment;
    glGenTextures(1, &m_Handle);
    glBindTexture(GL_TEXTURE_2D, m_Handle);
    for (std::size_t level = 0; level < levels.size(); ++level)
    {
        Surface& surface = *levels[level];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, surface.GetWidth(), surface.GetHeight(), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
    }
    return true;
}

void Renderer::TextureOGL::Upload(Surface& surface, bool mipmaps)
{
    m_Format = 0;
    m_Width = surface.GetWidth();
    m_Height = surface.GetHeight();
    UnpackAlignmentOne alignment;
    glGenTextures(1, &m_Handle);
    glBindTexture(GL_TEXTURE_2D, m_Handle);

    if (mipmaps)
    {
        m_HasMipmaps = true;
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
        return;
    }

    m_HasMipmaps = false;
    const int limit = GetMaxTextureSize();
    const bool nonPowerOfTwo = IsGLExtensionSupported("GL_ARB_texture_non_power_of_two");
    const std::uint32_t width = static_cast<std::uint32_t>(m_Width);
    const std::uint32_t height = static_cast<std::uint32_t>(m_Height);
    const bool tooLarge = m_Width > limit || m_Height > limit;
    const bool needsPowerOfTwo = !nonPowerOfTwo && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height));
    if (tooLarge || needsPowerOfTwo)
    {
        const int targetWidth = LimitSide(NearestPowerOfTwo(width), limit);
        const int targetHeight = LimitSide(NearestPowerOfTwo(height), limit);
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(targetWidth) * static_cast<std::size_t>(targetHeight) *
                                         4u);
        gluScaleImage(GL_RGBA, m_Width, m_Height, GL_UNSIGNED_BYTE, surface.GetPixels(), targetWidth, targetHeight,
                      GL_UNSIGNED_BYTE, buffer.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, targetWidth, targetHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     buffer.data());
        return;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());
}
