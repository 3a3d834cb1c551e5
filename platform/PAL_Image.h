#ifndef PAL_IMAGE_H
#define PAL_IMAGE_H

namespace PAL
{
    // A decoded PNG, BMP or JPEG image: 8-bit R, G, B, A per pixel, rows from
    // the top of the image down, as the file stores them.
    class DecodedImage
    {
    public:
        DecodedImage();
        ~DecodedImage();

        // Decodes the file at an engine path. False (and an empty image) when
        // the file cannot be opened or is no image the decoder knows.
        bool Load(const char* path);

        int GetWidth() const { return m_Width; }
        int GetHeight() const { return m_Height; }
        const unsigned char* GetPixels() const { return m_Pixels; }

    private:
        DecodedImage(const DecodedImage&) = delete;
        DecodedImage& operator=(const DecodedImage&) = delete;
        void Free();

        int m_Width;
        int m_Height;
        unsigned char* m_Pixels;
    };

    // Scales RGBA pixels (tightly packed rows) to another size, colours
    // weighted by their alpha: an exact block average where the sizes divide
    // by whole factors, a high-quality (Mitchell) filter otherwise.
    bool ResizeImageRGBA(const unsigned char* source, int sourceWidth, int sourceHeight,
                         unsigned char* target, int targetWidth, int targetHeight);
}

#endif
