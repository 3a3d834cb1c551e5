/*
 * Writes and reads a colour as four floats in r, g, b, a order; both operators return the file so
 * calls can be chained.
 */
#include "Math_Color.h"

#include "Core_File.h"

namespace Math
{

Core::File& operator<<(Core::File& file, const Color& c)
{
    file.WriteValue(c.r);
    file.WriteValue(c.g);
    file.WriteValue(c.b);
    file.WriteValue(c.a);
    return file;
}

Core::File& operator>>(Core::File& file, Color& c)
{
    file.ReadValue(c.r);
    file.ReadValue(c.g);
    file.ReadValue(c.b);
    file.ReadValue(c.a);
    return file;
}

} // namespace Math
