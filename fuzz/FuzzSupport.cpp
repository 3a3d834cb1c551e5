/*
 * Begin starts the core through a function-local static, then restores the collision, physics and
 * body-velocity values, then runs each registered reset in registration order. The scratch folder
 * is per process id, made on first use and removed at exit. WithPortableProgramFolder rewrites
 * length-prefixed names that start with the program's folder.
 */
#include "FuzzSupport.h"

#include "Collision_DynamicObject.h"
#include "Collision_GeometricCollision.h"
#include "Core_Initializer.h"
#include "PAL_FileSystem.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace Fuzz
{
namespace
{
Core::Initializer& Core()
{
    static Core::Initializer core;
    return core;
}

// Read during static initialisation, before any input can change the limit, so Begin can put back
// the starting value.
const float kMaxAngularVelocity = Physics2D::RigidBody::MaxAngularVelocity;

std::vector<void (*)()>& Resets()
{
    // A function-local static, so ResetOnBegin objects in other files can append during their own
    // static initialisation whatever order files initialise in.
    static std::vector<void (*)()> resets;
    return resets;
}

// A folder of this process under the system's temporary folder, removed
// when the process ends.
class ScratchFolder
{
public:
    ScratchFolder()
        : m_Path(std::filesystem::temp_directory_path() / ("lumora-fuzz-" + std::to_string(getpid())))
    {
        std::error_code error;
        std::filesystem::create_directories(m_Path, error);
    }
    ~ScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

const std::filesystem::path& Scratch()
{
    static ScratchFolder folder;
    return folder.Path();
}
} // namespace

void Begin()
{
    Core();
    Collision2D::ResetCollisionCounters();
    Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
    Physics2D::ResetEngineValues();
    Physics2D::RigidBody::MaxAngularVelocity = kMaxAngularVelocity;
    for (void (*reset)() : Resets())
        reset();
}

ResetOnBegin::ResetOnBegin(void (*reset)())
{
    Resets().push_back(reset);
}

void Check(bool condition, const char* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

Bytes WithPortableProgramFolder(const Bytes& bytes)
{
    const std::string folder = PAL::GetExecutableDirectory();
    const std::string prefix = folder + '\\';
    Bytes portable;
    std::size_t i = 0;
    // At each position, the next 4 bytes are taken as a length. When the whole name fits and
    // starts with the folder and a backslash, a shorter length (written low byte first), "." and
    // the rest are emitted and the whole name is skipped. Otherwise one byte is copied and the
    // scan moves on by one.
    while (i < bytes.size())
    {
        std::uint32_t length = 0;
        if (i + 4 <= bytes.size())
            std::memcpy(&length, &bytes[i], 4);
        const std::size_t text = i + 4;
        if (i + 4 <= bytes.size() && length >= prefix.size() && length <= bytes.size() - text &&
            std::memcmp(&bytes[text], prefix.data(), prefix.size()) == 0)
        {
            // With folder "/opt/g" (6 characters), the name "/opt/g\a.png" has length 12 and
            // becomes ".\a.png", of length 12 - 6 + 1 = 7.
            const std::uint32_t portableLength = std::uint32_t(length - folder.size() + 1);
            for (int shift = 0; shift < 32; shift += 8)
                portable.push_back(std::uint8_t(portableLength >> shift));
            portable.push_back('.');
            portable.insert(portable.end(), bytes.begin() + long(text + folder.size()),
                            bytes.begin() + long(text + length));
            i = text + length;
        }
        else
            portable.push_back(bytes[i++]);
    }
    return portable;
}

std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = (Scratch() / name).string();
    // With size 0 the file is made empty. If it cannot be opened, nothing is written, but the path
    // is still returned.
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        if (size != 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::string engine = path;
    // Slashes are turned into backslashes, the engine's form of a path.
    for (char& c : engine)
        if (c == '/')
            c = '\\';
    return engine;
}
} // namespace Fuzz
