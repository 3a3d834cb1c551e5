/*
 * Builds actors 100 to 103 with one call each, then the full set: groups 0 to 9 followed by these
 * four, so the sink receives actors 0 to 103 in ascending index order.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActor100(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActor(100, table, sink);
}

void CreateCollisionActor101(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActor(101, table, sink);
}

void CreateCollisionActor102(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActor(102, table, sink);
}

void CreateCollisionActor103(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActor(103, table, sink);
}

// Each call fills every slot again and hands the sink a fresh set of 104 actors.
void CreateCollisionActors(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActors0(table, sink);
    CreateCollisionActors1(table, sink);
    CreateCollisionActors2(table, sink);
    CreateCollisionActors3(table, sink);
    CreateCollisionActors4(table, sink);
    CreateCollisionActors5(table, sink);
    CreateCollisionActors6(table, sink);
    CreateCollisionActors7(table, sink);
    CreateCollisionActors8(table, sink);
    CreateCollisionActors9(table, sink);
    // The last group holds only four actors, so each is built by its own index rather than through
    // a group call.
    CreateCollisionActor100(table, sink);
    CreateCollisionActor101(table, sink);
    CreateCollisionActor102(table, sink);
    CreateCollisionActor103(table, sink);
}

} // namespace Duskvale
