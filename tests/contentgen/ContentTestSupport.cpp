/*
 * Locates, reads and lists the generated resource tree that sits beside the test program, decodes
 * contact sheets through the engine's image loader, reads little-endian integers from raw file
 * bytes, and makes a temporary folder for one test. Paths come in two spellings: host paths with
 * forward slashes for the standard library, and engine paths with backslashes for the engine's own
 * loaders.
 */
#include "ContentTestSupport.h"

#include "PAL_FileSystem.h"
#include "Renderer_Surface.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace ContentTest
{
    std::string HostPath(const std::string& resourcePath)
    {
        std::string path = std::string(PAL::GetExecutableDirectory()) + "/Resources/" + resourcePath;
        // The replacement runs over the whole string, so "Animations\X.png" becomes
        // ".../Resources/Animations/X.png", program folder included.
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    std::string EnginePath(const std::string& resourcePath)
    {
        // Backslashes are left as they are, because this form is handed to the engine's loaders
        // rather than the standard library.
        return std::string(PAL::GetExecutableDirectory()) + "\\Resources\\" + resourcePath;
    }

    bool Exists(const std::string& hostPath)
    {
        return std::filesystem::is_regular_file(hostPath);
    }

    Bytes ReadBytes(const std::string& hostPath)
    {
        std::ifstream in(hostPath, std::ios::binary);
        // If the file cannot be opened, the iterator range is empty and the result is an empty
        // vector, so callers check sizes rather than failures.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> ListFiles(const std::string& folder)
    {
        std::vector<std::string> files;
        // Taking an error code means a missing folder gives an empty list instead of an exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
        {
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
        }
        // Sorting makes the list independent of directory enumeration order, so two trees can be
        // compared with a plain equality.
        std::sort(files.begin(), files.end());
        return files;
    }

    const Renderer::Surface& DecodedSheet(const std::string& sheet)
    {
        // Every call shares this cache, keyed by sheet name, so each sheet is decoded at most once
        // per run. The returned reference stays valid because the entry is never erased.
        static std::map<std::string, std::unique_ptr<Renderer::Surface>> decoded;
        std::unique_ptr<Renderer::Surface>& surface = decoded[sheet];
        if (!surface)
            surface.reset(new Renderer::Surface(Core::String(HostPath("Animations\\" + sheet + ".png").c_str())));
        return *surface;
    }

    std::uint32_t Little32(const Bytes& bytes, std::size_t offset)
    {
        // A read past the end gives 0 instead of touching memory outside the vector.
        if (offset + 4 > bytes.size())
            return 0;
        // Bytes 01 02 03 04 give 0x04030201.
        return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
    }

    std::uint16_t Little16(const Bytes& bytes, std::size_t offset)
    {
        if (offset + 2 > bytes.size())
            return 0;
        return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
    }

    ScratchFolder::ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumora-content-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer in place. On failure m_Path stays empty, which
        // tests check before using the folder.
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }

    ScratchFolder::~ScratchFolder()
    {
        if (!m_Path.empty())
        {
            std::error_code error;
            // The error-code overload keeps the destructor from throwing when removal fails.
            std::filesystem::remove_all(m_Path, error);
        }
    }
}
