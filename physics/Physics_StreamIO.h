#pragma once
// Field-by-field helpers of the physics stream forms: little-endian 4-byte
// integers and floats, 1-byte flags, vectors and matrices as their floats, and
// object references read into counted references of the expected class.

#include <cstdint>

#include "Core_File.h"
#include "Core_SmartPointer.h"
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"

namespace Physics2D
{
namespace Stream
{

inline bool Failed(Core::File* file)
{
    return file->HasError();
}

inline void WriteFloat(Core::File* file, float value)
{
    file->WriteValue(value);
}
inline void WriteU32(Core::File* file, std::uint32_t value)
{
    file->WriteValue(value);
}
inline void WriteS32(Core::File* file, std::int32_t value)
{
    file->WriteValue(value);
}
inline void WriteByte(Core::File* file, std::uint8_t value)
{
    file->WriteValue(value);
}
inline void WriteVector(Core::File* file, const Math::Vector2D& value)
{
    value.Write(*file);
}
inline void WriteMatrix(Core::File* file, const Math::Matrix3x3& value)
{
    value.Write(*file);
}

// A read the stream cannot deliver gives 0 (and leaves the stream's error
// state set).
template <class T>
inline T ReadValue(Core::File* file)
{
    T value = 0;
    file->ReadValue(value);
    return value;
}
inline float ReadFloat(Core::File* file)
{
    return ReadValue<float>(file);
}
inline std::uint32_t ReadU32(Core::File* file)
{
    return ReadValue<std::uint32_t>(file);
}
inline std::int32_t ReadS32(Core::File* file)
{
    return ReadValue<std::int32_t>(file);
}
inline std::uint8_t ReadByte(Core::File* file)
{
    return ReadValue<std::uint8_t>(file);
}
inline Math::Vector2D ReadVector(Core::File* file)
{
    Math::Vector2D value;
    value.Read(*file);
    return value;
}
inline void ReadMatrix(Core::File* file, Math::Matrix3x3& value)
{
    value.Read(*file);
}

inline void WriteObject(Core::File* file, Core::Object* object)
{
    Core::StreamWriteObject(*file, object);
}

// One object reference into a counted reference, releasing what it held; an
// object of another class gives null (and the stream's error state).
template <class T>
void ReadObject(Core::File* file, Core::SmartPointer<T>& target)
{
    Core::ReadObjectRef(*file, target);
}

} // namespace Stream
} // namespace Physics2D
