#pragma once
// The one builder of collision actors: it walks an actor's rows of the table
// (Duskvale_CollisionActorTable.h) and makes the actor, its animations, their
// frames and the frames' shapes. The level factory keeps the table of slots
// and hands each finished actor to the game, which owns it.

#include "Duskvale_CollisionActorData.h"

#include <array>
#include <functional>

namespace Collision2D
{
class CollisionActor;
}

namespace Duskvale
{

// Slot k points at actor k. The slots own nothing.
using CollisionActorTable = std::array<Collision2D::CollisionActor*, CollisionActorCount>;

// Takes each finished actor, which it owns from then on: the game's list of
// collision assets appends it, so actor k lands at position k when the list
// was empty before actor 0.
using CollisionActorSink = std::function<void(Collision2D::CollisionActor*)>;

// Builds actor k: a new actor goes into slot k at once; then, per row of the
// actor, an animation of as many frames as the row gives, each frame with the
// row's rectangle and then its segments or circles, every shape added with
// its mirrored variants; each frame is appended to its animation and each
// animation to the actor. Last, the actor from slot k goes to the sink.
// An index outside 0 to 103 builds nothing.
void CreateCollisionActor(int actor, CollisionActorTable& table, const CollisionActorSink& sink);

// Builds the actors of group n in index order: 10n to 10n+9, or 100 to 103
// for the last group (10). A group outside 0 to 10 builds nothing.
void CreateCollisionActorGroup(int group, CollisionActorTable& table, const CollisionActorSink& sink);

// Group n builds actors 10n to 10n+9 in index order.
void CreateCollisionActors0(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors1(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors2(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors3(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors4(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors5(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors6(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors7(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors8(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActors9(CollisionActorTable& table, const CollisionActorSink& sink);

// The last four actors, one builder each.
void CreateCollisionActor100(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActor101(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActor102(CollisionActorTable& table, const CollisionActorSink& sink);
void CreateCollisionActor103(CollisionActorTable& table, const CollisionActorSink& sink);

// The whole set, every level creation: groups 0 to 9, then actors 100, 101,
// 102 and 103, so the sink receives actors 0 to 103 in index order and every
// slot is overwritten.
void CreateCollisionActors(CollisionActorTable& table, const CollisionActorSink& sink);

} // namespace Duskvale
