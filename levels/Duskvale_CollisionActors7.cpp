#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors7(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 70; actor <= 79; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
