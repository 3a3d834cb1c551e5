// The generated names against the game's own: every level kind is built and
// runs 120 frames while the file-open recorder lists each path the engine
// opens, stats or lists. Each must exist with exactly that spelling (looked
// up as written, without the path mapping's case-insensitive fallback), and
// no picture may end as the renderer's test pattern.

#include <gtest/gtest.h>

#include "CaptureRunner.h"
#include "Duskvale_MyLevelFactory.h"
#include "FileOpenRecorder.h"
#include "Lumora_Game.h"
#include "PAL_FileSystem.h"
#include "Renderer_Surface.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <string>

namespace
{

std::string HostSpelling(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const std::size_t n = std::char_traits<char>::length(suffix);
    if (text.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

// Width and height from a PNG file's header; false when it is no PNG.
bool PngSize(const std::string& hostPath, int& width, int& height)
{
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char header[24];
    const bool read = std::fread(header, 1, sizeof(header), file) == sizeof(header);
    std::fclose(file);
    if (!read || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return false;
    width = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
    height = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
    return true;
}

void ListFiles(const std::string& folder, const std::string& relative, std::vector<std::string>& out)
{
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            ListFiles(path, relative + name + "/", out);
        else
            out.push_back(relative + name);
    }
    closedir(dir);
}

TEST(Names, EveryPathTheGameOpensExistsAsSpelt)
{
    constexpr int kFramesPerKind = 120;
    FileOpenRecorder recorder;
    // One game: each kind in turn, entered through the game's own switch.
    Capture::Script script(0);
    script.RunFor(kFramesPerKind * int(Duskvale::LevelKindCount) + 1);
    std::vector<std::string> kindsRun;
    script.OnFrame([&](int frame, Lumora::Game& game) {
        if (frame % kFramesPerKind != 0)
            return;
        if (Lumora::Level* level = game.GetCurrentLevel())
            kindsRun.push_back(level->GetName().ToStdString());
        const std::uint32_t next = std::uint32_t(frame / kFramesPerKind);
        if (next < Duskvale::LevelKindCount)
            game.GoToLevel(next);
    });
    Capture::Run(script);
    const std::vector<std::string> paths = recorder.Paths();
    PAL::SetPathObserver(nullptr, nullptr);

    // Every kind was built and ran its frames.
    ASSERT_EQ(std::size_t(Duskvale::LevelKindCount), kindsRun.size());
    for (std::uint32_t kind = 0; kind < Duskvale::LevelKindCount; ++kind)
        EXPECT_EQ(Duskvale::LevelKindNames[kind], kindsRun[kind]);

    const std::string resources = std::string(PAL::GetExecutableDirectory()) + "/Resources/";
    // The layers' collision files are the level geometry's, not the
    // generator's: while that folder is absent from the tree its paths are
    // listed, not failed. Once it exists they are held to the same rule.
    const std::string geometry = resources + "Layers Collisions/";
    struct stat folderInfo;
    const bool hasGeometry = stat(geometry.c_str(), &folderInfo) == 0;
    std::size_t awaitingGeometry = 0;
    std::set<std::string> opened;
    std::size_t pictures = 0;
    for (const std::string& path : std::set<std::string>(paths.begin(), paths.end()))
    {
        SCOPED_TRACE(path);
        const std::string host = HostSpelling(path);
        struct stat info;
        if (!hasGeometry && host.compare(0, geometry.size(), geometry) == 0)
        {
            ++awaitingGeometry;
            std::printf("warning: no level geometry yet: %s\n", host.c_str());
            continue;
        }
        EXPECT_EQ(0, stat(host.c_str(), &info)) << "missing or spelt otherwise: " << host;
        if (host.compare(0, resources.size(), resources) == 0)
            opened.insert(host.substr(resources.size()));
        // A picture that cannot be read becomes the 256 by 256 test pattern:
        // the surface must have the file's own size.
        if (EndsWithNoCase(host, ".PNG"))
        {
            ++pictures;
            int width = 0;
            int height = 0;
            ASSERT_TRUE(PngSize(host, width, height)) << "not a PNG";
            const Renderer::Surface surface{Core::String(path.c_str())};
            EXPECT_EQ(width, surface.GetWidth());
            EXPECT_EQ(height, surface.GetHeight());
        }
    }
    // The kinds with content open some 45 pictures: far fewer means the
    // recorder or the switch between kinds failed.
    EXPECT_GE(pictures, 40u);

    // What the generator wrote and no level opened: worth a look, not a fault
    // (later levels and the GUI's other skins use them).
    std::vector<std::string> outputs;
    ListFiles(resources, "", outputs);
    std::sort(outputs.begin(), outputs.end());
    std::size_t unopened = 0;
    for (const std::string& output : outputs)
        if (opened.count(output) == 0)
        {
            ++unopened;
            std::printf("warning: not opened: %s\n", output.c_str());
        }
    std::printf("%zu paths opened, %zu of %zu generated files never opened, %zu geometry files awaited\n",
                opened.size(), unopened, outputs.size(), awaitingGeometry);
}

} // namespace
