#pragma once
// The GoogleTest fixture over the collision-physics bridge
// (tests/bridge/PhysicsCollisionBridge.h): a bridge with a floor, and the
// process-wide physics values restored around every case.

#if defined(LUMORA_HAVE_COLLISION)
#define LUMORA_PHYSICS_BRIDGE 1

#include <memory>

#include "PhysicsCollisionBridge.h"
#include "PhysicsTestSupport.h"

namespace PhysicsTest
{

// A bridge with a floor from x = -2000 to 2000 at y = 0, stored left to
// right so that its front faces up.
class BridgeFixture : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        bridge.reset(new Bridge);
        bridge->AddStaticSegment(Math::Vector2D(-2000.0f, 0.0f), Math::Vector2D(2000.0f, 0.0f));
    }

    void TearDown() override
    {
        bridge.reset();
        PhysicsFixture::TearDown();
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            bridge->Frame();
    }

    std::unique_ptr<Bridge> bridge;
};

} // namespace PhysicsTest

#endif
