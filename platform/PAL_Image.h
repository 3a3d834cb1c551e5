#pragma once

namespace PAL
{
// A decoded PNG, BMP or JPEG image: 8-bit R, G, B, A per pixel, rows from
// the top of the image down, as the file stores them.
class DecodedImage
{
public:
    DecodedImage();
    ~DecodedImage();

    // The largest side decoded when the caller names no limit.
    enum
    {
        DefaultMaxSide = 8192
    };

    // Decodes the file at an engine path. False (and an empty image) when
    // the file cannot be opened, is no PNG, BMP or JPEG image, declares a
    // side longer than maxSide, or is too short to hold the pixels its
    // header declares; those are refused before any pixel memory is
    // taken.
    bool Load(const char* path, int maxSide = DefaultMaxSide);

    // True when the last file loaded began as a PNG, BMP or JPEG image
    // does, whether or not it could be decoded.
    bool WasRecognised() const { return m_Recognised; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const unsigned char* GetPixels() const { return m_Pixels; }
    // The same pixels, for a caller that turns them into its own form in
    // place (a texture's rows and colours) instead of copying them.
    unsigned char* GetPixels() { return m_Pixels; }

private:
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    void Free();

    int m_Width;
    int m_Height;
    unsigned char* m_Pixels;
    bool m_Recognised;
};

// Scales RGBA pixels (tightly packed rows) to another size, colours
// weighted by their alpha: an exact block average where the sizes divide
// by whole factors, a high-quality (Mitchell) filter otherwise.
bool ResizeImageRGBA(const unsigned char* source, int sourceWidth, int sourceHeight, unsigned char* target,
                     int targetWidth, int targetHeight);
} // namespace PAL
