#include "FuzzSupport.h"

#include "Collision_DynamicObject.h"
#include "Collision_GeometricCollision.h"
#include "Core_Initializer.h"
#include "Physics_EngineValues.h"
#include "Physics_RigidBody.h"

#include <cstdio>
#include <cstdlib>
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

const float kMaxAngularVelocity = Physics2D::RigidBody::MaxAngularVelocity;

std::vector<void (*)()>& Resets()
{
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

std::string WriteScratchFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = (Scratch() / name).string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        if (size != 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    std::string engine = path;
    for (char& c : engine)
        if (c == '/')
            c = '\\';
    return engine;
}
} // namespace Fuzz
