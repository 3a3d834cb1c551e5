#include "Playthrough.h"

#include "Lumora_Game.h"
#include "Lumora_GameObject.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Math_Scratch.h"
#include "PAL_MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace PlaythroughTest
{
namespace
{
double g_Now = 0.0;
double FixedClock()
{
    return g_Now;
}
} // namespace

Playthrough::Playthrough()
{
    Math::InitializeScratch();
    m_PreviousClock = Core::GetClockSource();
    Core::SetClockSource(&FixedClock);
    PAL::SetInputSource(&m_Keys);
    CreateGame(m_Application, "");
    m_Game = dynamic_cast<Lumora::Game*>(m_Application.Get());
}

Playthrough::~Playthrough()
{
    if (m_Application)
        m_Application->Shutdown();
    m_Application = nullptr;
    PAL::SetInputSource(nullptr);
    Core::SetClockSource(m_PreviousClock);
    Math::ShutdownScratch();
}

bool Playthrough::Frame()
{
    if (!PAL::PumpMessages())
        return false;
    // No limiter: its wait reads the same fixed clock.
    m_Game->LockFrameRate(false);
    g_Now += 1000.0 / 60.0;
    m_Application->BeginFrame();
    m_Application->Tick();
    m_Application->EndFrame();
    ++m_Frame;
    const std::uint32_t level = m_Game->GetCurrentLevelIndex();
    // A reset keyboard ignores keys held through a level switch.
    if (level != m_LastLevel)
        ReleaseAll();
    m_LastLevel = level;
    TraceRow row{m_Frame, level, LevelName(), 0, 0, m_Note};
    if (Lumora::GameObject* man = Player())
    {
        row.x = man->GetPositionX();
        row.y = man->GetPositionY();
    }
    m_Trace.push_back(row);
    if (m_Hook)
        m_Hook();
    if (m_Watch)
        m_Watch();
    return true;
}

void Playthrough::ReleaseAll()
{
    for (int key : {Enter, Escape, Space, Left, Up, Right, Down})
        m_Keys.SetKey(key, false);
}

void Playthrough::Wait(int frames)
{
    for (int i = 0; i < frames; ++i)
        Frame();
}

bool Playthrough::Until(const std::function<bool()>& condition, int budget)
{
    for (int i = 0; i < budget; ++i)
    {
        if (condition())
            return true;
        if (!Frame())
            return false;
    }
    return condition();
}

std::uint32_t Playthrough::LevelIndex() const
{
    return m_Game->GetCurrentLevelIndex();
}

std::string Playthrough::LevelName() const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    return level != nullptr ? level->GetName().ToStdString() : std::string("(none)");
}

Lumora::GameObject* Playthrough::Find(const std::string& name, std::uint32_t layer) const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    if (level == nullptr || level->GetLayersCount() <= layer)
        return nullptr;
    Lumora::GameObjectList found;
    level->GetLayer(layer)->GetGameObjectsByName(found, name.c_str());
    return found.empty() ? nullptr : found.front();
}

double Playthrough::NearestPlatformX() const
{
    Lumora::Level* level = m_Game->GetCurrentLevel();
    Lumora::GameObject* man = Player();
    double nearest = std::nan("");
    if (level == nullptr || man == nullptr)
        return nearest;
    Lumora::GameObjectList platforms;
    level->GetLayer(1)->GetGameObjectsByName(platforms, "platform");
    double best = 0;
    for (Lumora::GameObject* platform : platforms)
    {
        const double dx = platform->GetPositionX() - man->GetPositionX();
        const double dy = platform->GetPositionY() - man->GetPositionY();
        if (std::isnan(nearest) || dx * dx + dy * dy < best)
        {
            best = dx * dx + dy * dy;
            nearest = platform->GetPositionX();
        }
    }
    return nearest;
}

Lumora::GameObject* Playthrough::Player() const
{
    return Find("man");
}

std::string Playthrough::WriteTrace(const std::string& name) const
{
    const std::string path = ::testing::TempDir() + "playthrough-" + name + ".csv";
    if (std::FILE* file = std::fopen(path.c_str(), "w"))
    {
        std::fprintf(file, "frame,level,name,x,y,note\n");
        for (const TraceRow& row : m_Trace)
            std::fprintf(file, "%d,%u,%s,%.2f,%.2f,%s\n", row.frame, row.level, row.name.c_str(), row.x, row.y,
                         row.note.c_str());
        std::fclose(file);
    }
    return path;
}
} // namespace PlaythroughTest
