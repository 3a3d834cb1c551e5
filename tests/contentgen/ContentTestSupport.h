#pragma once
// Reading the generated tree beside the test program by its exact names: the
// host paths here are built without the case-insensitive look-up of
// PAL::ToSystemPath, so a mis-cased name is a missing file.
#include <cstdint>
#include <string>
#include <vector>

namespace Renderer
{
    class Surface;
}

namespace ContentTest
{
    using Bytes = std::vector<std::uint8_t>;

    // "<program folder>/Resources/<path with '/' for '\'>".
    std::string HostPath(const std::string& resourcePath);
    // "<program folder>\Resources\<path>", as the engine spells it.
    std::string EnginePath(const std::string& resourcePath);
    bool Exists(const std::string& hostPath);
    Bytes ReadBytes(const std::string& hostPath);
    // Every file below a folder, as paths relative to it with '/'.
    std::vector<std::string> ListFiles(const std::string& folder);

    // "Animations\<sheet>.png" beside the program, decoded by the engine's
    // own image loader once for every test that reads it.
    const Renderer::Surface& DecodedSheet(const std::string& sheet);

    std::uint32_t Little32(const Bytes& bytes, std::size_t offset);
    std::uint16_t Little16(const Bytes& bytes, std::size_t offset);

    // A folder of its own under the system's temporary folder, removed with
    // everything in it.
    class ScratchFolder
    {
    public:
        ScratchFolder();
        ~ScratchFolder();
        ScratchFolder(const ScratchFolder&) = delete;
        ScratchFolder& operator=(const ScratchFolder&) = delete;
        const std::string& GetPath() const { return m_Path; }

    private:
        std::string m_Path;
    };
}
