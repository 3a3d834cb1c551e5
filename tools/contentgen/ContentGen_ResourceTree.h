#pragma once
// The output: files under a "Resources" folder, named by resource paths as
// the game spells them ("Fonts\Formal\Formal.png"). Every file written is
// remembered, in order, for the contact sheets and the checks.
#include "ContentGen_Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ContentGen
{
    struct WrittenFile
    {
        std::string resourcePath; // backslash-separated, below "Resources"
        std::size_t size;
    };

    class ResourceTree
    {
    public:
        // root is the folder that receives "Resources".
        explicit ResourceTree(const std::string& root);

        // Writes the bytes, making the folders on the way. Throws on failure or
        // when the path was written before.
        void Write(const std::string& resourcePath, const Bytes& bytes);
        // The host path of a resource path.
        std::string HostPath(const std::string& resourcePath) const;
        const std::vector<WrittenFile>& GetFiles() const { return m_Files; }

    private:
        std::string m_Root;
        std::vector<WrittenFile> m_Files;
    };

    // Little-endian values appended to a file being built.
    void Append16(Bytes& bytes, std::uint16_t value);
    void Append32(Bytes& bytes, std::uint32_t value);
    void AppendFloat(Bytes& bytes, float value);

    // Reads a whole file; throws when it cannot.
    Bytes ReadFileBytes(const std::string& hostPath);
    // Writes a whole file, making its folders; throws when it cannot.
    void WriteFileBytes(const std::string& hostPath, const Bytes& bytes);
}
