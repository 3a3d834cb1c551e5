// Play levels saved by the real game and loaded again, one after another,
// in one process: a load leaves no OpenGL object (texture, display list)
// behind once its level has gone.

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Duskvale_MyGame.h"
#include "Duskvale_MyLevelFactory.h"
#include "FakeInputSource.h"
#include "GameSound.h"
#include "Math_Scratch.h"
#include "PAL_FileSystem.h"
#include "PAL_MessagePump.h"
#include "Renderer_TextureRegistry.h"

namespace
{

// What the context and the renderer hold at one moment.
struct GLObjects
{
    int textures = 0;
    int lists = 0;
    std::size_t registered = 0;

    bool operator==(const GLObjects& other) const
    {
        return textures == other.textures && lists == other.lists && registered == other.registered;
    }
};

std::ostream& operator<<(std::ostream& out, const GLObjects& objects)
{
    return out << objects.textures << " textures, " << objects.lists << " display lists, " << objects.registered
               << " registered textures";
}

// The names of the context's textures and display lists, counted over the
// first 65,536 names and up to the next name it hands out (a driver that
// gives freed names out again gives a low one); the probe names go again
// at once, never bound.
GLObjects CountGLObjects()
{
    constexpr GLuint kNamesScanned = 65536;
    GLObjects objects;
    GLuint nextTexture = 0;
    glGenTextures(1, &nextTexture);
    for (GLuint name = 1; name < std::max(nextTexture, kNamesScanned); ++name)
        objects.textures += name != nextTexture && glIsTexture(name) ? 1 : 0;
    glDeleteTextures(1, &nextTexture);
    const GLuint nextList = glGenLists(1);
    for (GLuint name = 1; name < std::max(nextList, kNamesScanned); ++name)
        objects.lists += name != nextList && glIsList(name) ? 1 : 0;
    glDeleteLists(nextList, 1);
    if (Renderer::TextureRegistry* registry = Renderer::TextureRegistry::GetInstance())
        objects.registered = registry->GetTextureCount();
    return objects;
}

class PlayLevelLoads : public ::testing::Test
{
protected:
    PlayLevelLoads()
    {
        Math::InitializeScratch();
        mkdir(SavesFolder().c_str(), 0755);
        PAL::SetInputSource(&input);
        factory = LUMORA_NEW MyLevelFactory;
        game = LUMORA_NEW MyGame(factory.Get(), Engine::ApplicationSettings{800, 600, 85, 0, false, false}, 0);
        sound.Attach(*game);
        game->LockFrameRate(false);
        // The first pass builds the first level and runs no frame step.
        Frame();
    }
    ~PlayLevelLoads() override
    {
        game->Shutdown();
        game = nullptr;
        factory = nullptr;
        PAL::SetInputSource(nullptr);
        for (const std::string& name : saves)
            std::remove((SavesFolder() + "/" + name).c_str());
        Math::ShutdownScratch();
    }

    static std::string SavesFolder()
    {
        return std::string(PAL::ToSystemPath(Lumora::Game::GetSavesDirectory()).c_str());
    }

    // One frame as the program's loop runs it.
    void Frame()
    {
        PAL::PumpMessages();
        game->BeginFrame();
        sound.Tick(*game);
        game->EndFrame();
    }

    // Frames until the pending save or load was carried out (a pass that
    // measured no time runs no frame step).
    void Settle()
    {
        for (int i = 0; i < 4 && game->GetPendingRequest() != Lumora::Game::NoRequest; ++i)
            Frame();
    }

    InputTest::FakeInputSource input;
    // Made before the game, gone after it.
    GameTest::GameSound sound;
    Core::SmartPointer<MyLevelFactory> factory;
    Core::SmartPointer<MyGame> game;
    std::vector<std::string> saves;
};

TEST_F(PlayLevelLoads, LeaveNoGLObjectBehind)
{
    // Levels one, four, seven and eight: each one's own sheets, fonts and
    // backgrounds.
    const std::uint32_t levels[] = {2, 5, 8, 12};
    for (const std::uint32_t level : levels)
    {
        game->GoToLevel(level);
        for (int i = 0; i < 4 && game->GetCurrentLevelIndex() != level; ++i)
            Frame();
        ASSERT_EQ(level, game->GetCurrentLevelIndex());
        Frame();
        saves.push_back("gl-objects-" + std::to_string(getpid()) + "-" + std::to_string(level));
        ASSERT_TRUE(game->SaveGame(saves.back().c_str()));
        Settle();
    }

    // The first round of loads leaves what each loaded level holds; every
    // later load of the same save must leave exactly that again.
    std::vector<GLObjects> afterFirstLoad;
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < saves.size(); ++i)
        {
            game->LoadGame(saves[i].c_str());
            Settle();
            ASSERT_NE(nullptr, game->GetCurrentLevel()) << saves[i];
            ASSERT_EQ(levels[i], game->GetCurrentLevelIndex()) << saves[i];
            Frame();
            const GLObjects objects = CountGLObjects();
            if (round == 0)
                afterFirstLoad.push_back(objects);
            else
                EXPECT_EQ(afterFirstLoad[i], objects) << "load " << round + 1 << " of " << saves[i];
        }
}

} // namespace
