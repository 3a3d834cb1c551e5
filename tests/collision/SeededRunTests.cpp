// A seeded layer of many moving objects (boxes and balls, some turning, some
// resting, some by bounding rectangle only) among static segments, static
// circles and a tile map, run for many steps, with clones, removals and a
// save and load of the whole engine on the way. After every step the whole
// state of every object's results (the records beyond the counts too) and
// its pose go into a digest; the digests at the checkpoints are the values
// this engine has always given. Any change in how results are kept must
// leave them as they are.

#include "ResultsDigest.h"
#include "TileMapTestSupport.h"

#include "Collision_Engine.h"
#include "Collision_Layer.h"

#include <map>
#include <random>
#include <vector>

using namespace Collision2D;
using namespace CollisionTest;
using Math::Vector2D;

namespace
{

struct Mover
{
    uint32_t id = 0;
    CollisionActor* actor = nullptr;
    Vector2D velocity;
    float spin = 0.0f;
};

// What kinds of records the run met, so that the digest is known to cover
// every list.
struct Seen
{
    int64_t brect = 0, dgeo = 0, dgeoSegments = 0, dgeoCircles = 0, circles = 0, segments = 0, tileMaps = 0,
            newEntries = 0, staticEntries = 0;

    void Count(const CollisionResults& r)
    {
        brect += r.brectCount;
        dgeo += r.dgeoCount;
        for (int32_t i = 0; i < r.dgeoCount; ++i)
        {
            dgeoSegments += r.dgeoContacts[size_t(i)].currentLineSegmentsNumber;
            dgeoCircles += r.dgeoContacts[size_t(i)].currentCirclesNumber;
        }
        circles += r.circleCount;
        segments += r.lineSegmentCount;
        tileMaps += r.tileMapCount;
        for (int32_t i = 0; i < r.tileMapCount; ++i)
        {
            newEntries += r.tileMapContacts[size_t(i)].currentNewIdsNumber;
            staticEntries += r.tileMapContacts[size_t(i)].currentStaticIdsNumber;
        }
    }
};

class SeededRun
{
public:
    explicit SeededRun(uint32_t seed) : m_Random(seed), m_Tokens(200) { Build(); }

    // One step: every mover moves (or rests), then the engine's pass; the
    // digest takes every object of the layer in table order.
    void Step(int step)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (Mover& m : m_Movers)
        {
            DynamicObject* object = Object(m);
            if (!object)
                continue;
            if (unit(m_Random) < 0.05f)
                m.velocity = Point(-7, 7);
            // One step in ten a mover rests: the idle tests run.
            const bool rests = unit(m_Random) < 0.1f;
            Vector2D next = object->GetPosition() + (rests ? Vector2D() : m.velocity);
            if (next.x < -380 || next.x > 380)
                m.velocity.x = -m.velocity.x;
            if (next.y < -280 || next.y > 280)
                m.velocity.y = -m.velocity.y;
            next.x = std::min(std::max(next.x, -390.0f), 390.0f);
            next.y = std::min(std::max(next.y, -290.0f), 290.0f);
            object->SetPosition(next);
            if (!rests)
                object->SetOrientation(object->GetOrientation() + m.spin);
        }
        if (step == 40)
            CloneSome();
        if (step == 70)
            RemoveSome();
        if (step == 100)
            SaveAndLoad();
        m_Engine->Update(1.0f / 60.0f);

        TestDigest::Digest& d = m_Digest;
        d.Add(int32_t(step));
        CollisionLayer& layer = *m_Engine->GetLayer(0);
        for (int32_t i = 1; i < layer.GetDynamicObjectsNumber(); ++i)
        {
            const DynamicObject* object = layer.GetDynamicObject(i);
            d.Add(object != nullptr);
            if (!object)
                continue;
            d.Add(object->GetPosition());
            d.Add(object->GetOrientation());
            TestDigest::AddResults(d, object->GetCollisionResults(), [this](const void* p) { return Name(p); });
            seen.Count(object->GetCollisionResults());
        }
    }

    uint64_t Digest() const { return m_Digest.Value(); }

    Seen seen;

private:
    float Range(float low, float high)
    {
        return low + (high - low) * std::uniform_real_distribution<float>(0.0f, 1.0f)(m_Random);
    }

    // x drawn before y: the order of a call's arguments is not fixed, and
    // every compiler must draw the same scene.
    Vector2D Point(float low, float high) { return Point(low, high, low, high); }
    Vector2D Point(float lowX, float highX, float lowY, float highY)
    {
        const float x = Range(lowX, highX);
        return Vector2D(x, Range(lowY, highY));
    }

    void* Token(size_t i) { return &m_Tokens[i]; }

    int64_t Name(const void* p) const
    {
        if (!p)
            return 0;
        const int* token = static_cast<const int*>(p);
        if (token >= m_Tokens.data() && token < m_Tokens.data() + m_Tokens.size())
            return 1 + (token - m_Tokens.data());
        return -1;
    }

    DynamicObject* Object(const Mover& m) const
    {
        return dynamic_cast<DynamicObject*>(m_Engine->GetCollisionObject(m.id));
    }

    void Build()
    {
        m_Engine.reset(LUMORA_NEW CollisionEngine());
        m_Engine->AddLayer();
        m_Engine->SetCollisionProperties(0, Vector2D(-400, -300), 800, 600, 100);
        for (int i = 0; i < 30; ++i)
        {
            const Vector2D a = Point(-390, 390, -290, 290);
            const Vector2D b = a + Point(-120, 120);
            const uint8_t plane = uint8_t(m_Random() % 3);
            m_Engine->AddCollisionObject(MakeStaticSegment(a, b, i, plane).release(), 0, Vector2D());
        }
        for (int i = 0; i < 15; ++i)
        {
            const Vector2D centre = Point(-380, 380, -280, 280);
            const float radius = Range(4, 30);
            const uint8_t plane = uint8_t(m_Random() % 3);
            m_Engine->AddCollisionObject(MakeStaticCircle(centre, radius, i, plane).release(), 0, Vector2D());
        }

        std::vector<UsedCell> used;
        for (int column = 0; column < 12; ++column)
            for (int row = 0; row < 8; ++row)
                if (m_Random() % 5 < 2)
                {
                    const int tile = int(m_Random() % 2);
                    used.push_back(UsedCell{column, row, tile});
                }
        TileMap* map = LUMORA_NEW TileMap();
        EXPECT_TRUE(ReadMapText(*map, SingleFrameMapText(12, 8, 32, {5, 6}, used)));
        map->SetUserData(Token(0));
        map->SetBoundingRectangle(LumRect(8 * 32, 0, 12 * 32, 0));
        m_Engine->AddCollisionObject(map, 0, Vector2D(-192, -128));

        for (size_t i = 1; i <= 50; ++i)
        {
            Mover m;
            if (m_Random() % 2 == 0)
            {
                const Vector2D half = Point(4, 22);
                m.actor = m_Actors.Box(half.x, half.y);
            }
            else
                m.actor = m_Actors.Ball(Range(4, 20));
            DynamicObject* object = LUMORA_NEW DynamicObject();
            object->AddCollisionData(m.actor, 0, 0);
            object->SetCollisionType(uint8_t(m_Random() % 6 == 0 ? 0 : 1));
            const uint8_t plane = uint8_t(m_Random() % 3);
            object->SetZCollision(plane);
            for (uint8_t p = 0; p < 3; ++p)
                object->SetCanCollid(p, p == plane || m_Random() % 3 != 0);
            object->SetUpdateOnIdle(m_Random() % 2 == 0);
            object->SetBoundingRectangleCheckingTileMap(m_Random() % 4 == 0);
            object->SetUserData(Token(i));
            m.id = m_Engine->AddCollisionObject(object, 0, Point(-380, 380, -280, 280));
            object->ResetOldState();
            m.velocity = Point(-7, 7);
            m.spin = m_Random() % 3 == 0 ? Range(-6, 6) : 0.0f;
            m_Movers.push_back(m);
        }
    }

    // Clones copy the settings and the shapes, with results of their own.
    void CloneSome()
    {
        const size_t count = m_Movers.size();
        for (size_t i = 0; i < count; i += 7)
        {
            Mover clone = m_Movers[i];
            clone.id = m_Engine->CloneCollisionObject(m_Movers[i].id, Point(-380, 380, -280, 280), Token(100 + i));
            clone.velocity = Vector2D(-clone.velocity.y, clone.velocity.x);
            if (clone.id)
                m_Movers.push_back(clone);
        }
    }

    void RemoveSome()
    {
        for (size_t i = 3; i < m_Movers.size(); i += 9)
        {
            m_Engine->RemoveCollisionObject(m_Movers[i].id);
            m_Movers[i].id = 0;
        }
    }

    // The engine through its stream form: the loaded objects carry the
    // saved results and get their actors back, as a game's load does.
    void SaveAndLoad()
    {
        Core::MemoryFile file;
        m_Engine->Save(file);
        std::unique_ptr<CollisionEngine> loaded(LUMORA_NEW CollisionEngine());
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        loaded->Load(reader);
        ASSERT_FALSE(reader.HasError());
        m_Engine = std::move(loaded);
        for (Mover& m : m_Movers)
            if (DynamicObject* object = Object(m))
                object->SetCollisionActor(m.actor, 0, 0);
    }

    std::mt19937 m_Random;
    std::vector<int> m_Tokens;
    ActorShelf m_Actors; // outlives the engine
    std::unique_ptr<CollisionEngine> m_Engine;
    std::vector<Mover> m_Movers;
    TestDigest::Digest m_Digest;
};

class SeededRunTest : public CollisionFixture
{
};

} // namespace

TEST_F(SeededRunTest, ResultsAndPosesStepByStepAsRecorded)
{
    // The digest of all steps up to each checkpoint.
    const std::map<int, uint64_t> expected = {
        {1, 0x9da10dc70e8e6312ull},   {39, 0xffd82c922ac5df35ull},  {41, 0x527df2ad020f3128ull},
        {99, 0xd6c029823fa8367bull},  {101, 0x7602580225ba579bull}, {240, 0x499056ee45e50bd3ull}};
    SeededRun run(20261214);
    for (int step = 1; step <= 240; ++step)
    {
        run.Step(step);
        const auto checkpoint = expected.find(step);
        if (checkpoint != expected.end())
        {
            EXPECT_EQ(checkpoint->second, run.Digest())
                << "at step " << step << std::hex << ": digest 0x" << run.Digest();
        }
    }
    // The scene meets every kind of record.
    const Seen& seen = run.seen;
    EXPECT_GT(seen.brect, 0);
    EXPECT_GT(seen.dgeo, 0);
    EXPECT_GT(seen.dgeoSegments, 0);
    EXPECT_GT(seen.dgeoCircles, 0);
    EXPECT_GT(seen.circles, 0);
    EXPECT_GT(seen.segments, 0);
    EXPECT_GT(seen.tileMaps, 0);
    EXPECT_GT(seen.newEntries, 0);
    EXPECT_GT(seen.staticEntries, 0);
}
