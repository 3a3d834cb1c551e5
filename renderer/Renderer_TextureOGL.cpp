#include "Renderer_TextureOGL.h"

#include "Engine_FrameMemory.h"
#include "Renderer_MipChain.h"
#include "Renderer_GLExtensions.h"
#include "Renderer_PowerOfTwo.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureRegistry.h"

#include "Core_Memory.h"
#include "PAL_Image.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <system_error>
#include <thread>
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

    // Keeps the texture bound to GL_TEXTURE_2D on the current unit across a
    // load: the renderer's record of each unit's texture stays what the
    // context holds.
    class KeepTextureBinding
    {
    public:
        KeepTextureBinding() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Saved); }
        ~KeepTextureBinding() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Saved)); }

    private:
        GLint m_Saved;
    };

    // Decoded images, their levels and the driver's copies are large,
    // short-lived blocks, and the first touch of fresh pages is what a large
    // load costs most (a 2048 by 2048 sheet touches some 90 MB on its way).
    // So, once per process, large blocks are served from the heap and kept
    // there when freed (not mapped afresh for every image and handed back:
    // the program entry's setting, made here too for programs that start
    // without it), and a stretch of heap is set aside on large pages, which
    // the system maps 2 MB at a time, for those blocks to come from. Where
    // the system offers no large pages the advice is ignored and only the
    // reuse stays.
    void PrepareImageMemory()
    {
        static const bool done = [] {
            const std::size_t reserve = 128u * 1024u * 1024u;
            Engine::KeepHeapAcrossFrames();
            if (void* block = std::malloc(reserve))
            {
                const std::size_t page = 2u * 1024u * 1024u;
                const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
                const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + reserve) & ~(page - 1);
                if (end > start)
                    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
                std::free(block);
            }
            return true;
        }();
        (void)done;
    }

    // Runs task(0) .. task(count - 1), the tasks side by side on up to as
    // many threads as the machine has cores (the calling thread among them),
    // and returns when all have run. Tasks must not touch what another one
    // writes.
    template <class Task>
    void RunSideBySide(std::size_t count, const Task& task)
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t helpers = std::min<std::size_t>(count, cores) - (count != 0 ? 1 : 0);
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t i = next++; i < count; i = next++)
                task(i);
        };
        std::vector<std::thread> threads;
        threads.reserve(helpers);
        for (std::size_t i = 0; i < helpers; ++i)
        {
            // Without another thread the ones there (at least this one) do
            // the rest.
            try
            {
                threads.emplace_back(work);
            }
            catch (const std::system_error&)
            {
                break;
            }
        }
        work();
        for (std::thread& thread : threads)
            thread.join();
    }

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

std::vector<Core::SmartPointer<Renderer::ITexture>> Renderer::HoldFileTextures()
{
    std::vector<Core::SmartPointer<ITexture>> held;
    if (TextureRegistry* registry = TextureRegistry::GetInstance())
        for (TextureOGL* texture : registry->GetPathTextures())
            held.emplace_back(texture);
    return held;
}

Renderer::TextureOGL::TextureOGL(const Core::String& path, bool mipmaps)
    : m_Width(0), m_Height(0), m_LevelWidth(0), m_LevelHeight(0), m_Handle(0), m_Format(0), m_FileName(path),
      m_MipmapsRequested(mipmaps),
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
    {
        glDeleteTextures(1, &m_Handle);
        ForgetGLTexture(m_Handle);
    }
}

void Renderer::TextureOGL::Reload()
{
    LoadFile(m_FileName, m_MipmapsRequested);
}

void Renderer::TextureOGL::ReleaseHandle()
{
    glDeleteTextures(1, &m_Handle);
    ForgetGLTexture(m_Handle);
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
    m_LevelWidth = 0;
    m_LevelHeight = 0;
    m_Format = 0;
    if (!Surface::IsDecodableImagePath(path))
        return false;
    PrepareImageMemory();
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

    // The sizes of the levels: each half the one above, down to 1 by 1.
    std::vector<MipLevel> sizes;
    for (int level = 0;; ++level)
    {
        const int levelWidth = std::max(1, levelWidth0 >> level);
        const int levelHeight = std::max(1, levelHeight0 >> level);
        sizes.push_back(MipLevel{levelWidth, levelHeight, 0});
        if (!mipmaps || (levelWidth == 1 && levelHeight == 1))
            break;
    }

    // Every level is the box average of its block of the full image. Where
    // the image is the top level itself, the levels below are made from the
    // level above, as long as their sizes divide it (every level of a
    // power-of-two image); a level that does not divide, and one scaled to
    // another top size, is scaled from the full image.
    std::vector<MipLevel> chain;
    std::vector<std::uint8_t> chainPixels;
    const bool imageIsTop = levelWidth0 == width && levelHeight0 == height;
    if (imageIsTop && sizes.size() > 1)
        BuildMipChain(image.GetPixels(), width, height, chain, chainPixels);

    std::vector<std::vector<std::uint8_t>> scaled(sizes.size());
    const std::size_t firstScaled = imageIsTop ? chain.size() + 1 : 0;
    for (std::size_t level = firstScaled; level < sizes.size(); ++level)
        scaled[level].assign(static_cast<std::size_t>(sizes[level].width) *
                                 static_cast<std::size_t>(sizes[level].height) * 4u,
                             0);
    // Each of these levels only reads the full image and writes its own
    // pixels, so they are scaled side by side. The filter's margins grow as
    // the level shrinks: the smallest levels of a large image cost the most.
    RunSideBySide(sizes.size() - firstScaled, [&](std::size_t task) {
        const std::size_t level = firstScaled + task;
        PAL::ResizeImageRGBA(image.GetPixels(), width, height, scaled[level].data(), sizes[level].width,
                             sizes[level].height);
    });

    // Each level's pixels take their final form in place: transparent pixels
    // filled from their neighbours, rows bottom-up. The full image is done
    // last, once nothing reads its original pixels any more.
    auto levelPixels = [&](std::size_t level) -> std::uint8_t* {
        if (level == 0 && imageIsTop)
            return image.GetPixels();
        if (imageIsTop && level <= chain.size())
            return chainPixels.data() + chain[level - 1].offset;
        return scaled[level].data();
    };
    for (std::size_t level = sizes.size(); level-- > 0;)
    {
        std::uint8_t* pixels = levelPixels(level);
        FillTransparentPixels(pixels, sizes[level].width, sizes[level].height);
        FlipRows(pixels, sizes[level].width, sizes[level].height);
    }

    UnpackAlignmentOne alignment;
    KeepTextureBinding binding;
    glGenTextures(1, &m_Handle);
    // A name handed out again starts with the parameters of a new texture.
    ForgetGLTexture(m_Handle);
    glBindTexture(GL_TEXTURE_2D, m_Handle);
    m_LevelWidth = sizes[0].width;
    m_LevelHeight = sizes[0].height;
    for (std::size_t level = 0; level < sizes.size(); ++level)
    {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA, sizes[level].width, sizes[level].height, 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, levelPixels(level));
    }
    return true;
}

void Renderer::TextureOGL::Upload(Surface& surface, bool mipmaps)
{
    m_Format = 0;
    m_Width = surface.GetWidth();
    m_Height = surface.GetHeight();
    m_LevelWidth = 0;
    m_LevelHeight = 0;
    UnpackAlignmentOne alignment;
    KeepTextureBinding binding;
    glGenTextures(1, &m_Handle);
    // A name handed out again starts with the parameters of a new texture.
    ForgetGLTexture(m_Handle);
    glBindTexture(GL_TEXTURE_2D, m_Handle);

    // GLU reads the context's version string and pixel-store state before
    // building or scaling anything; with no context current there is none
    // (and nowhere for the pixels to go), so the texture keeps its size and
    // stays without pixels instead.
    const bool contextCurrent = glGetString(GL_VERSION) != nullptr;
    if (mipmaps)
    {
        m_HasMipmaps = true;
        if (contextCurrent)
            gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, m_Width, m_Height, GL_RGBA, GL_UNSIGNED_BYTE,
                              surface.GetPixels());
        return;
    }

    m_HasMipmaps = false;
    if (!contextCurrent)
        return;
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
