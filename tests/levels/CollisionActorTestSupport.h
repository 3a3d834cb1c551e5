#pragma once
// Shared by the collision-actor tests: the whole set built as a level
// creation builds it, into a list that owns the actors as the game's list of
// collision assets does.

#include "CollisionTestSupport.h"
#include "Duskvale_CollisionActorBuilder.h"

#include <vector>

namespace ActorTest
{

// Plays the game's list of collision assets: appends what the builders hand
// over and deletes every tree when cleared.
class AssetList
{
public:
    AssetList() = default;
    AssetList(const AssetList&) = delete;
    AssetList& operator=(const AssetList&) = delete;
    ~AssetList() { Clear(); }

    Duskvale::CollisionActorSink Sink()
    {
        return [this](Collision2D::CollisionActor* actor) { actors.push_back(actor); };
    }

    void Clear()
    {
        for (Collision2D::CollisionActor* actor : actors)
            Collision2D::DeleteActorTree(actor);
        actors.clear();
    }

    std::vector<Collision2D::CollisionActor*> actors;
};

// The set of one level creation: built once for the fixture.
class BuiltActorsFixture : public CollisionTest::CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        table.fill(nullptr);
        Duskvale::CreateCollisionActors(table, assets.Sink());
        ASSERT_EQ(size_t(Duskvale::CollisionActorCount), assets.actors.size());
    }

    const Collision2D::CollisionActor& Actor(int index) const { return *assets.actors.at(size_t(index)); }

    // Frame `frame` of animation `animation` of actor `index`.
    const Collision2D::CollisionFrame& Frame(int index, int animation, int frame) const
    {
        return *Actor(index).collisionAnimations.at(size_t(animation))->collisionFrames.at(size_t(frame));
    }

    Duskvale::CollisionActorTable table{};
    AssetList assets;
};

} // namespace ActorTest
