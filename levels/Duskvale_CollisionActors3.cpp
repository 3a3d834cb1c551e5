#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors3(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 30; actor <= 39; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
