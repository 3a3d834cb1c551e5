// A saved game whose window title is longer than a window takes: the game
// loads it under its real window and plays on, the title cut to the window's
// bound. The saves folder is the one beside the test program; the cases run
// apart (this folder's APART filter).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core_MemoryFile.h"
#include "FakeInputSource.h"
#include "GameTestSupport.h"
#include "PAL_FileSystem.h"
#include "PAL_Window.h"

namespace
{
using GameTest::ManualClock;
using GameTest::TestFactory;
using GameTest::TestGame;

std::string SavedGamePath(const char* name)
{
    return std::string(PAL::ToSystemPath(Lumora::Game::GetSavesDirectory()).c_str()) + "/" + name;
}

class SavedTitleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdir(SavedGamePath("").c_str(), 0755);
        PAL::SetInputSource(&input);
        game = LUMORA_NEW TestGame(factory.Get(), trace);
        game->traceContacts = false;
    }

    void TearDown() override
    {
        game = nullptr;
        PAL::SetInputSource(nullptr);
        std::remove(SavedGamePath(HugeTitleName).c_str());
    }

    void Tick()
    {
        game->Tick();
        ManualClock::now += 16.0;
    }

    static constexpr const char* HugeTitleName = "title-beyond-the-window";

    ManualClock clock;
    InputTest::FakeInputSource input;
    GameTest::Trace trace;
    Core::SmartPointer<TestFactory> factory{LUMORA_NEW TestFactory(trace)};
    Core::SmartPointer<TestGame> game;
};

// The saved title is a 32-bit length and its bytes.
std::vector<std::uint8_t> WithTitle(const std::vector<std::uint8_t>& saved, const std::string& old, std::size_t length)
{
    std::string field(4, '\0');
    const std::uint32_t oldLength = std::uint32_t(old.size());
    std::memcpy(&field[0], &oldLength, 4);
    field += old;
    const auto at = std::search(saved.begin(), saved.end(), field.begin(), field.end());
    if (at == saved.end())
        return std::vector<std::uint8_t>();
    std::vector<std::uint8_t> bytes(saved.begin(), at);
    const std::uint32_t newLength = std::uint32_t(length);
    bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&newLength),
                 reinterpret_cast<const std::uint8_t*>(&newLength) + 4);
    bytes.insert(bytes.end(), length, std::uint8_t('D'));
    bytes.insert(bytes.end(), at + std::ptrdiff_t(field.size()), saved.end());
    return bytes;
}

TEST_F(SavedTitleFixture, ALoadedTitleIsCutToTheWindowsBoundAndTheGamePlaysOn)
{
    const std::size_t bound = PAL::Window::MaxTitleBytes;
    struct Case
    {
        std::size_t length;
        std::size_t kept;
    };
    // The bound, one byte beyond it, and beyond the X server's largest
    // request (17 MiB: Xlib's own error handler ended the program).
    const Case cases[] = {{bound, bound}, {bound + 1, bound}, {std::size_t(17) << 20, bound}};

    Tick();
    Tick();
    ASSERT_NE(nullptr, game->GetCurrentLevel());
    game->SetTitle("Duskvale");
    Core::MemoryFile out;
    game->Save(&out);
    const std::vector<std::uint8_t> saved(out.GetData(), out.GetData() + out.GetSize());

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        const std::vector<std::uint8_t> bytes = WithTitle(saved, "Duskvale", c.length);
        ASSERT_FALSE(bytes.empty()) << "no title in the save";
        {
            std::ofstream file(SavedGamePath(HugeTitleName), std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            ASSERT_TRUE(file.good());
        }
        game->SetTitle("Duskvale");
        game->GoToLevel(1);
        Tick();
        game->LoadGame(HugeTitleName);
        for (int frame = 0; frame < 3; ++frame)
            Tick();

        // The whole save loaded (what follows the title too), and the game
        // is still here to say so.
        ASSERT_NE(nullptr, game->GetCurrentLevel());
        EXPECT_EQ("level0", game->GetCurrentLevel()->GetName());
        EXPECT_EQ(c.kept, game->GetTitle().size());
        EXPECT_EQ(std::string(c.kept, 'D'), std::string(game->GetTitle().c_str()));
    }
}
} // namespace
