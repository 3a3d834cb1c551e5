/*
 * Maps backslash-separated resource paths to files under root/Resources, writes each path at most
 * once and records its path and size in write order. Also offers little-endian appenders for
 * building file bytes, and whole-file read and write helpers that throw on failure.
 */
#include "ContentGen_ResourceTree.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ContentGen
{
    ResourceTree::ResourceTree(const std::string& root) : m_Root(root)
    {
    }

    std::string ResourceTree::HostPath(const std::string& resourcePath) const
    {
        std::string path = m_Root + "/Resources/" + resourcePath;
        for (char& c : path)
        {
            // The root's own separators are converted too, so root "out" with
            // "Fonts\Formal\Formal.png" gives "out/Resources/Fonts/Formal/Formal.png".
            if (c == '\\')
                c = '/';
        }
        return path;
    }

    void ResourceTree::Write(const std::string& resourcePath, const Bytes& bytes)
    {
        // The duplicate check runs before anything touches disk, so a repeated path throws without
        // overwriting. It compares the path exactly as given, so spellings that differ in case or
        // slash direction count as different files.
        for (const WrittenFile& file : m_Files)
        {
            if (file.resourcePath == resourcePath)
                throw std::runtime_error("written twice: " + resourcePath);
        }
        WriteFileBytes(HostPath(resourcePath), bytes);
        // The file is recorded only after WriteFileBytes returns, because that call throws on
        // failure.
        m_Files.push_back(WrittenFile{resourcePath, bytes.size()});
    }

    void Append16(Bytes& bytes, std::uint16_t value)
    {
        // Low byte first: the cast keeps only the low eight bits.
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    void Append32(Bytes& bytes, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    void AppendFloat(Bytes& bytes, float value)
    {
        std::uint32_t bits;
        // memcpy moves the float's raw 32-bit pattern into an integer, which is then stored like
        // any other 32-bit value.
        std::memcpy(&bits, &value, sizeof(bits));
        Append32(bytes, bits);
    }

    Bytes ReadFileBytes(const std::string& hostPath)
    {
        std::ifstream in(hostPath, std::ios::binary);
        if (!in)
            throw std::runtime_error("cannot read " + hostPath);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteFileBytes(const std::string& hostPath, const Bytes& bytes)
    {
        const std::filesystem::path path(hostPath);
        // A failure to create the folders is held in error and not thrown. It then shows up as the
        // open or write failure checked below.
        std::error_code error;
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path(), error);
        std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // This is checked after close, so a failure while flushing is caught as well.
        if (!out)
            throw std::runtime_error("cannot write " + hostPath);
    }
}
