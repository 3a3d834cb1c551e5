#pragma once
// The engine's built-in effects, one factory per kind of drawable. Each call
// builds a new effect with new states (nothing is shared between two
// effects): one technique of one pass, the pass's states in a fixed order,
// the restore states built, and the transparent flag of its kind. The fields
// given below are those that differ from a state's class defaults.
//
//   DefaultEffect         debug geometry (bounding volumes, camera frustum);
//                         depth writes off, blending on, culling off;
//                         transparent
//   TexturedEffect        world-space text; texture unit 0 modulate linear,
//                         depth writes off, blending on, alpha test not equal
//                         0, lighting off, culling off
//   TexturedScreenEffect  screen-space text; as the textured effect with
//                         nearest filtering, clamp to edge and no culling
//                         state
//   ScreenObjectEffect    viewport backgrounds; texture unit 0 replace
//                         linear, depth writes off
//   SpriteEffect          sprites; white current colour, texture unit 0
//                         modulate linear clamp to edge, then as the textured
//                         effect; transparent
//   ParticleEffect        entries with their own blend factors; as the
//                         sprite effect with repeat wrapping, its blending
//                         state linked to the effect; transparent
//   LinesEffect           line entries; white current colour, lighting off,
//   PointsEffect          point entries;  depth writes off, blending on,
//                                         alpha test not equal 0
#include "Core_SmartPointer.h"
#include "Renderer_Effect.h"
#include "Renderer_ParticleEffect.h"

namespace Renderer
{
Core::SmartPointer<Effect> CreateDefaultEffect();
Core::SmartPointer<Effect> CreateTexturedEffect();
Core::SmartPointer<Effect> CreateTexturedScreenEffect();
Core::SmartPointer<Effect> CreateScreenObjectEffect();
Core::SmartPointer<Effect> CreateSpriteEffect();
Core::SmartPointer<ParticleEffect> CreateParticleEffect();
Core::SmartPointer<Effect> CreateLinesEffect();
Core::SmartPointer<Effect> CreatePointsEffect();
} // namespace Renderer
