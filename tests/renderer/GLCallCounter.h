#pragma once
// Counts the calls that reach the OpenGL library: the test program is linked
// with the linker's --wrap for each function of GLCallCounter.cpp's list, so
// every call the engine makes to one of them passes through a counter first.
// The texture-unit selections, which go through loaded entry points, are
// counted while a Counting object lives.
#include <string>

namespace GLCallCounter
{
    // Zeroes every count.
    void Reset();
    // Calls of one function since the last Reset ("glEnable", "glActiveTextureARB" ...).
    int Count(const std::string& name);
    // Calls of every counted function since the last Reset.
    int Total();
    // Draw calls (glDrawElements and glDrawArrays) since the last Reset.
    int Draws();
    // The counted calls made since the last Reset, one "name x count" per
    // function, for failure messages.
    std::string Summary();

    // Puts counting thunks into the renderer's entry-point table while it
    // lives; the previous entries come back afterwards.
    class Counting
    {
    public:
        Counting();
        ~Counting();
        Counting(const Counting&) = delete;
        Counting& operator=(const Counting&) = delete;

    private:
        void* m_Active;
        void* m_ClientActive;
    };
}
