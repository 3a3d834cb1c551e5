/*
 * Builds the engine's built-in effects. Small helpers each allocate one state and set only the
 * fields that differ from its class defaults. Build places a list of them, in order, in a new pass
 * of a new technique, builds that technique's restore states, adds it to the effect and sets the
 * transparent flag. Every helper call allocates, so no two effects share a state object. The
 * particle factory also keeps a second reference to its blending state and hands it to the effect
 * after building.
 */
#include "Renderer_EffectFactories.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_LightingState.h"
#include "Renderer_TexturingState.h"
#include <initializer_list>

namespace
{
    using Core::SmartPointer;
    using namespace Renderer;

    // Texture-unit codes used below (see Renderer_State.h).
    const int EnvironmentReplace = 0;
    const int EnvironmentModulate = 2;
    const int FilterNearest = 0;
    const int FilterLinear = 1;
    const int WrapRepeat = 0;
    const int WrapClampToEdge = 2;
    const int CompareNotEqual = 6;

    // Only writes are turned off; the depth test stays on with the class default comparison (code
    // 1, less).
    SmartPointer<State> DepthWritesOff()
    {
        DepthBufferState* state = LUMORA_NEW DepthBufferState;
        state->writeEnabled = false;
        return state;
    }

    // Returns the concrete type, not State, so that the particle factory can keep a typed
    // reference to the same object it puts in the pass.
    SmartPointer<AlphaBlendingState> BlendingOn()
    {
        AlphaBlendingState* state = LUMORA_NEW AlphaBlendingState;
        state->enabled = true;
        return state;
    }

    SmartPointer<State> CullingOff()
    {
        CullingState* state = LUMORA_NEW CullingState;
        state->enabled = false;
        return state;
    }

    // Fragments with alpha 0 are discarded.
    SmartPointer<State> AlphaTestNotEqualZero()
    {
        // With the not-equal comparison and a reference of 0, any fragment whose alpha differs
        // from 0 passes.
        AlphaTestingState* state = LUMORA_NEW AlphaTestingState;
        state->function = CompareNotEqual;
        state->reference = 0.0f;
        state->enabled = true;
        return state;
    }

    SmartPointer<State> LightingOff()
    {
        LightingState* state = LUMORA_NEW LightingState;
        state->enabled = false;
        return state;
    }

    SmartPointer<State> WhiteColor()
    {
        // g_DefaultColor is also what the constructor gives, so this only makes the value
        // explicit.
        CurrentColorState* state = LUMORA_NEW CurrentColorState;
        state->color = g_DefaultColor;
        return state;
    }

    // One wrap mode is used for both S and T. Coordinate generation and 1D texturing are set off
    // explicitly, so every texture-unit state built here has the same shape.
    SmartPointer<State> TextureUnit0(int environment, int filter, int wrap)
    {
        TextureUnit0State* state = LUMORA_NEW TextureUnit0State;
        state->environmentMode = environment;
        state->filter = filter;
        state->wrapS = wrap;
        state->wrapT = wrap;
        state->enabled = true;
        state->coordinateGeneration = 0;
        state->oneDimensional = false;
        return state;
    }

    // One technique of one pass holding the states in the given order, the
    // restore states built, added to the effect.
    template <class EffectType>
    SmartPointer<EffectType> Build(EffectType* effect, std::initializer_list<SmartPointer<State>> states,
                                   bool transparent)
    {
        // The raw effect is held by a counted reference from the first step, before any pass or
        // technique is made.
        SmartPointer<EffectType> result(effect);
        SmartPointer<Pass> pass(LUMORA_NEW Pass);
        for (const SmartPointer<State>& state : states)
            pass->SetState(state);
        SmartPointer<Technique> technique(LUMORA_NEW Technique);
        technique->AddPass(pass);
        // Runs once the technique holds its filled pass.
        technique->BuildRestoreStates();
        result->AddTechnique(technique);
        result->transparent = transparent;
        return result;
    }

    // Lines and points: the same five states with the same values, built anew
    // for every effect.
    SmartPointer<Effect> UntexturedEffect()
    {
        return Build(LUMORA_NEW Effect,
                     {WhiteColor(), LightingOff(), DepthWritesOff(), BlendingOn(), AlphaTestNotEqualZero()}, false);
    }
}

Core::SmartPointer<Renderer::Effect> Renderer::CreateDefaultEffect()
{
    // The only built-in effect without texturing or alpha test; it is marked transparent, so its
    // geometry goes to the blended list.
    return Build(LUMORA_NEW Effect, {DepthWritesOff(), BlendingOn(), CullingOff()}, true);
}

Core::SmartPointer<Renderer::Effect> Renderer::CreateTexturedEffect()
{
    return Build(LUMORA_NEW Effect,
                 {TextureUnit0(EnvironmentModulate, FilterLinear, WrapRepeat), DepthWritesOff(), BlendingOn(),
                  AlphaTestNotEqualZero(), LightingOff(), CullingOff()},
                 false);
}

Core::SmartPointer<Renderer::Effect> Renderer::CreateTexturedScreenEffect()
{
    return Build(LUMORA_NEW Effect,
                 {TextureUnit0(EnvironmentModulate, FilterNearest, WrapClampToEdge), DepthWritesOff(), BlendingOn(),
                  AlphaTestNotEqualZero(), LightingOff()},
                 false);
}

Core::SmartPointer<Renderer::Effect> Renderer::CreateScreenObjectEffect()
{
    // Replace mode ignores the current colour, and no blending, alpha test, lighting or culling
    // state is set.
    return Build(LUMORA_NEW Effect, {TextureUnit0(EnvironmentReplace, FilterLinear, WrapRepeat), DepthWritesOff()},
                 false);
}

Core::SmartPointer<Renderer::Effect> Renderer::CreateSpriteEffect()
{
    return Build(LUMORA_NEW Effect,
                 {WhiteColor(), TextureUnit0(EnvironmentModulate, FilterLinear, WrapClampToEdge), DepthWritesOff(),
                  BlendingOn(), AlphaTestNotEqualZero(), LightingOff(), CullingOff()},
                 true);
}

// Build is a template, so it returns a ParticleEffect reference here without a cast.
Core::SmartPointer<Renderer::ParticleEffect> Renderer::CreateParticleEffect()
{
    // The blending state is made before Build so that the pass and the effect hold the same
    // object; a change to it through either one is seen by both.
    SmartPointer<AlphaBlendingState> blending = BlendingOn();
    SmartPointer<ParticleEffect> effect =
        Build(LUMORA_NEW ParticleEffect,
              {WhiteColor(), TextureUnit0(EnvironmentModulate, FilterLinear, WrapRepeat), DepthWritesOff(),
               SmartPointer<State>(blending), AlphaTestNotEqualZero(), LightingOff(), CullingOff()},
              true);
    effect->SetBlendingState(blending);
    return effect;
}

Core::SmartPointer<Renderer::Effect> Renderer::CreateLinesEffect()
{
    // Same body as CreatePointsEffect; both factories return a new effect on each call.
    return UntexturedEffect();
}

Core::SmartPointer<Renderer::Effect> Renderer::CreatePointsEffect()
{
    return UntexturedEffect();
}
