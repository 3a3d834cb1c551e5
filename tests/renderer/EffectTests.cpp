// Effects, the particle effect and the eight factories, checked against a
// recording renderer: the states each factory builds, clones, and the draw
// protocol's saving and restoring.
#include "RecordingRenderer.h"
#include "Renderer_Effect.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_ParticleEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Core::SmartPointer;
using namespace Renderer;

namespace
{
    // The class of a state as the renderer names it, and its field values.
    std::pair<std::string, std::string> Describe(State* state)
    {
        using Testing::Values;
        // Picks the class with dynamic_cast, and the first match wins. The returned name is also
        // the suffix of the recording renderer's Get and Set call names and the key of its
        // snapshot, so the tests below can build those names from it. For a colour state only the
        // colour field is printed.
        if (auto* s = dynamic_cast<CurrentColorState*>(state))
            return {"Color", Values(s->color)};
        if (auto* s = dynamic_cast<TextureUnit0State*>(state))
            return {"TextureUnit0State", Values(*s)};
        if (auto* s = dynamic_cast<DepthBufferState*>(state))
            return {"DepthBufferState", Values(*s)};
        if (auto* s = dynamic_cast<AlphaBlendingState*>(state))
            return {"AlphaBlendingState", Values(*s)};
        if (auto* s = dynamic_cast<AlphaTestingState*>(state))
            return {"AlphaTestingState", Values(*s)};
        if (auto* s = dynamic_cast<LightingState*>(state))
            return {"LightingState", Values(*s)};
        if (auto* s = dynamic_cast<CullingState*>(state))
            return {"CullingState", Values(*s)};
        // A class not listed here gets a name that no table entry uses, so any comparison that
        // involves it fails.
        return {"unexpected", ""};
    }

    typedef std::vector<std::pair<std::string, std::string>> StateList;

    // Lists the states of pass 0 of technique 0 in their stored order. The order is part of what
    // the tables expect.
    StateList PassStates(Effect& effect)
    {
        StateList states;
        SmartPointer<Pass> pass = effect.GetTechnique(0)->GetPass(0);
        for (int i = 0; i < pass->GetStateCount(); ++i)
            states.push_back(Describe(pass->GetState(i).Get()));
        return states;
    }

    // Field values as Testing::Values prints them.
    const std::pair<std::string, std::string> DepthWritesOff{"DepthBufferState", "1 1 0"};
    const std::pair<std::string, std::string> BlendingOn{"AlphaBlendingState", "6 7 1"};
    const std::pair<std::string, std::string> CullingOff{"CullingState", "0 0"};
    const std::pair<std::string, std::string> AlphaTestOn{"AlphaTestingState", "6 0 1"};
    const std::pair<std::string, std::string> LightingOff{"LightingState", "0.2 0.2 0.2 1 1 0"};
    const std::pair<std::string, std::string> White{"Color", "1 1 1 1"};
    // The texture unit 0 values differ from factory to factory, so each case passes its own
    // printed values.
    std::pair<std::string, std::string> Unit0(const char* values) { return {"TextureUnit0State", values}; }

    // The name becomes the suffix of the test instance. states is the expected pass content in
    // order. transparent is the expected value of the effect's flag.
    struct FactoryCase
    {
        const char* name;
        std::function<SmartPointer<Effect>()> create;
        StateList states;
        bool transparent;
    };

    // The static vector is built once, and the reference handed to ValuesIn stays valid for the
    // whole run.
    const std::vector<FactoryCase>& Factories()
    {
        static const std::vector<FactoryCase> cases = {
            {"Default", CreateDefaultEffect, {DepthWritesOff, BlendingOn, CullingOff}, true},
            {"Textured",
             CreateTexturedEffect,
             {Unit0("2 1 0 0 1 0 0"), DepthWritesOff, BlendingOn, AlphaTestOn, LightingOff, CullingOff},
             false},
            {"TexturedScreen",
             CreateTexturedScreenEffect,
             {Unit0("2 0 2 2 1 0 0"), DepthWritesOff, BlendingOn, AlphaTestOn, LightingOff},
             false},
            {"ScreenObject", CreateScreenObjectEffect, {Unit0("0 1 0 0 1 0 0"), DepthWritesOff}, false},
            {"Sprite",
             CreateSpriteEffect,
             {White, Unit0("2 1 2 2 1 0 0"), DepthWritesOff, BlendingOn, AlphaTestOn, LightingOff, CullingOff},
             true},
            {"Particle",
             [] { return SmartPointer<Effect>(CreateParticleEffect()); },
             {White, Unit0("2 1 0 0 1 0 0"), DepthWritesOff, BlendingOn, AlphaTestOn, LightingOff, CullingOff},
             true},
            {"Lines", CreateLinesEffect, {White, LightingOff, DepthWritesOff, BlendingOn, AlphaTestOn}, false},
            {"Points", CreatePointsEffect, {White, LightingOff, DepthWritesOff, BlendingOn, AlphaTestOn}, false},
        };
        return cases;
    }

    // Each test instance gets a fresh recording renderer, so call counts and records never carry
    // over between factories.
    class FactoryTable : public ::testing::TestWithParam<FactoryCase>
    {
    protected:
        SmartPointer<Testing::RecordingRenderer> renderer{LUMORA_NEW Testing::RecordingRenderer};
    };

    std::string CaseName(const ::testing::TestParamInfo<FactoryCase>& info)
    {
        // Gives each instance the factory's name as its suffix, for example Sprite.
        return info.param.name;
    }

    // Records that differ from the engine's defaults, so that restoring
    // defaults instead of the saved values shows.
    void MakeRecordsUnusual(Testing::RecordingRenderer& renderer)
    {
        // Each class gets at least one field away from its default, so a restore that wrote
        // defaults instead of the saved values would change the snapshot.
        DepthBufferState depth;
        depth.function = 3;
        renderer.SetDepthBufferState(depth);
        AlphaBlendingState blending;
        blending.source = 2;
        blending.destination = 0;
        renderer.SetAlphaBlendingState(blending);
        AlphaTestingState alphaTest;
        alphaTest.function = 4;
        alphaTest.reference = 0.5f;
        renderer.SetAlphaTestingState(alphaTest);
        LightingState lighting;
        lighting.enabled = true;
        renderer.SetLightingState(lighting);
        CullingState culling;
        culling.face = 1;
        renderer.SetCullingState(culling);
        TextureUnit0State unit;
        unit.environmentMode = 3;
        unit.filter = 1;
        renderer.SetTextureUnit0State(unit);
        renderer.SetColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    }

    // How the render queue draws with an effect: technique 0, pass 0, the
    // texture of slot 1 on unit 0, save, apply, draw, restore, unbind.
    void DrawWith(Effect& effect, Testing::RecordingRenderer& renderer)
    {
        SmartPointer<Technique> technique = effect.GetTechnique(0);
        SmartPointer<Pass> pass = technique->GetPass(0);
        renderer.SetTexture(0, effect.GetTexture(Effect::DiffuseTextureSlot));
        effect.UpdateStates();
        // Saving runs before Apply. In the other order the saved values would be the pass's own,
        // and the restore would leave them in place.
        technique->SaveStates(renderer);
        pass->Apply(renderer);
        renderer.DrawPrimitives(6);
        technique->RestoreStates(renderer);
        renderer.SetTexture(0, SmartPointer<ITexture>());
    }
}

// Checks one technique with one pass, the exact state list in order, and the transparent flag. The
// restore list must hold the same classes as the pass, counted with repeats, so a class missing or
// saved twice fails. Every texture slot must start empty.
TEST_P(FactoryTable, BuildsItsStatesInOrderWithOneRestoreStateEach)
{
    const FactoryCase& c = GetParam();
    SmartPointer<Effect> effect = c.create();
    ASSERT_EQ(1, effect->GetTechniqueCount());
    SmartPointer<Technique> technique = effect->GetTechnique(0);
    ASSERT_EQ(1, technique->GetPassCount());
    EXPECT_EQ(c.states, PassStates(*effect));
    EXPECT_EQ(c.transparent, effect->transparent);

    // Multisets keep repeats, so two restore states of one class do not compare equal to a single
    // pass state of that class.
    std::multiset<std::string> passClasses, restoreClasses;
    for (const auto& state : c.states)
        passClasses.insert(state.first);
    for (int i = 0; i < technique->GetRestoreStateCount(); ++i)
        restoreClasses.insert(Describe(technique->GetRestoreState(i).Get()).first);
    EXPECT_EQ(passClasses, restoreClasses);
    for (int slot = 0; slot < Effect::TextureSlotCount; ++slot)
        EXPECT_EQ(nullptr, effect->GetTexture(slot).Get());
}

// Two calls give different effects and, at every index, different state objects with equal
// content. Editing one effect's pass therefore cannot change another's.
TEST_P(FactoryTable, EveryCallBuildsNewStates)
{
    SmartPointer<Effect> first = GetParam().create();
    SmartPointer<Effect> second = GetParam().create();
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(PassStates(*first), PassStates(*second));
    SmartPointer<Pass> a = first->GetTechnique(0)->GetPass(0);
    SmartPointer<Pass> b = second->GetTechnique(0)->GetPass(0);
    for (int i = 0; i < a->GetStateCount(); ++i)
        EXPECT_NE(a->GetState(i).Get(), b->GetState(i).Get());
}

// After the draw the snapshot must equal the one taken before. Each class in the pass is read
// once, to save it, and set twice, first to apply and then to restore, and the last set carries
// the values from before. Classes outside the pass are neither read nor set.
TEST_P(FactoryTable, DrawingRestoresExactlyTheTouchedClasses)
{
    SmartPointer<Effect> effect = GetParam().create();
    MakeRecordsUnusual(*renderer);
    const std::map<std::string, std::string> before = renderer->Snapshot();
    // Clears the log so the calls made by MakeRecordsUnusual are not counted.
    renderer->ClearLog();

    DrawWith(*effect, *renderer);

    EXPECT_EQ(before, renderer->Snapshot());
    std::set<std::string> touched;
    for (const auto& state : GetParam().states)
    {
        touched.insert(state.first);
        EXPECT_EQ(1, renderer->Count("Get" + state.first)) << state.first;
        EXPECT_EQ(2, renderer->Count("Set" + state.first)) << state.first;
        EXPECT_EQ(before.at(state.first), renderer->LastValues("Set" + state.first)) << state.first;
    }
    // The pass's values were in place at the draw.
    ASSERT_EQ(1u, renderer->draws.size());
    // The draw record holds the values in place at the draw, and these must be the pass's values.
    for (const auto& state : GetParam().states)
        EXPECT_EQ(state.second, renderer->draws[0].states.at(state.first)) << state.first;
    // Walks every class in the snapshot and checks only the classes the pass does not hold.
    for (const auto& record : before)
    {
        if (touched.count(record.first) == 0)
        {
            EXPECT_EQ(0, renderer->Count("Get" + record.first)) << record.first;
            EXPECT_EQ(0, renderer->Count("Set" + record.first)) << record.first;
        }
    }
}

// Creates one instance of each FactoryTable test for each of the eight cases, under the prefix
// Effect.
INSTANTIATE_TEST_SUITE_P(Effect, FactoryTable, ::testing::ValuesIn(Factories()), CaseName);

// Lines and points build passes with equal content but keep separate technique objects.
TEST(Effect, LinesAndPointsHaveEqualContentButShareNothing)
{
    SmartPointer<Effect> lines = CreateLinesEffect();
    SmartPointer<Effect> points = CreatePointsEffect();
    EXPECT_EQ(PassStates(*lines), PassStates(*points));
    EXPECT_NE(lines->GetTechnique(0).Get(), points->GetTechnique(0).Get());
}

// A new effect has no techniques. Asking for technique 0 gives null rather than failing. It is not
// transparent, and all its slots are empty.
TEST(Effect, NewEffectIsEmpty)
{
    SmartPointer<Effect> effect(LUMORA_NEW Effect);
    EXPECT_EQ(0, effect->GetTechniqueCount());
    EXPECT_EQ(nullptr, effect->GetTechnique(0).Get());
    EXPECT_FALSE(effect->transparent);
    for (int slot = 0; slot < Effect::TextureSlotCount; ++slot)
        EXPECT_EQ(nullptr, effect->GetTexture(slot).Get());
}

// The local pointer holds one reference and the slot adds one. Replacing the texture in the slot
// drops the old reference, and storing null drops the new one.
TEST(Effect, TextureSlotsHoldAndReleaseReferences)
{
    SmartPointer<ITexture> first(LUMORA_NEW Testing::FakeTexture(8, 8));
    SmartPointer<ITexture> second(LUMORA_NEW Testing::FakeTexture(8, 8));
    SmartPointer<Effect> effect(LUMORA_NEW Effect);
    effect->SetTexture(1, first);
    EXPECT_EQ(2, first->GetReferenceCount());
    effect->SetTexture(1, second);
    EXPECT_EQ(1, first->GetReferenceCount());
    EXPECT_EQ(second.Get(), effect->GetTexture(1).Get());
    effect->SetTexture(1, SmartPointer<ITexture>());
    EXPECT_EQ(1, second->GetReferenceCount());
    EXPECT_EQ(nullptr, effect->GetTexture(1).Get());
}

TEST(Effect, SlotsOutsideTheRangeAreIgnored)
{
    SmartPointer<ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    SmartPointer<Effect> effect(LUMORA_NEW Effect);
    // The slots -1, 32 and 1000 are ignored: nothing is stored and no reference is taken, as the
    // count of 1 shows. Slot 31 is accepted.
    for (int slot : {-1, 32, 1000})
    {
        effect->SetTexture(slot, texture);
        EXPECT_EQ(nullptr, effect->GetTexture(slot).Get()) << slot;
    }
    EXPECT_EQ(1, texture->GetReferenceCount());
    effect->SetTexture(31, texture);
    EXPECT_EQ(texture.Get(), effect->GetTexture(31).Get());
}

TEST(Effect, CloneSharesTexturesAndCopiesTechniques)
{
    SmartPointer<ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    SmartPointer<Effect> effect = CreateSpriteEffect();
    effect->SetTexture(1, texture);
    // Clone returns a plain pointer, which is cast to Effect and owned by the smart pointer.
    SmartPointer<Effect> copy(static_cast<Effect*>(effect->Clone()));

    EXPECT_EQ(texture.Get(), copy->GetTexture(1).Get());
    // The count of three is the local pointer, the original's slot and the copy's slot: the
    // texture is shared, not copied.
    EXPECT_EQ(3, texture->GetReferenceCount());
    EXPECT_TRUE(copy->transparent);
    EXPECT_NE(effect->GetTechnique(0).Get(), copy->GetTechnique(0).Get());
    EXPECT_EQ(PassStates(*effect), PassStates(*copy));

    // Index 2 of the sprite pass is its DepthBufferState. Changing it in the copy leaves the
    // original's depth writes off, which shows the states were copied.
    auto* copyDepth = static_cast<DepthBufferState*>(copy->GetTechnique(0)->GetPass(0)->GetState(2).Get());
    copyDepth->writeEnabled = true;
    EXPECT_EQ(DepthWritesOff, PassStates(*effect)[2]);
    // Clearing the copy's slot leaves the original's slot holding the texture.
    copy->SetTexture(1, SmartPointer<ITexture>());
    EXPECT_EQ(texture.Get(), effect->GetTexture(1).Get());
}

// Binding the empty diffuse slot of a new effect replaces the texture bound before, so unit 0 ends
// up with nothing bound.
TEST(Effect, NewEffectUnbindsTextureUnitZero)
{
    SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
    SmartPointer<ITexture> texture(LUMORA_NEW Testing::FakeTexture(8, 8));
    renderer->SetTexture(0, texture);
    SmartPointer<Effect> effect = CreateScreenObjectEffect();
    EXPECT_EQ(nullptr, effect->GetTexture(Effect::DiffuseTextureSlot).Get());
    renderer->SetTexture(0, effect->GetTexture(Effect::DiffuseTextureSlot));
    EXPECT_EQ(nullptr, renderer->BoundTexture(0));
}

TEST(ParticleEffect, UpdateStatesWritesBothFactorsIntoItsPass)
{
    SmartPointer<ParticleEffect> effect = CreateParticleEffect();
    // The default factors match the first two values of BlendingOn. Index 3 of the particle pass
    // is its blending state, and the effect keeps a link to that same object.
    EXPECT_EQ(6, effect->sourceFactor);
    EXPECT_EQ(7, effect->destinationFactor);
    SmartPointer<State> passBlending = effect->GetTechnique(0)->GetPass(0)->GetState(3);
    EXPECT_EQ(passBlending.Get(), effect->GetBlendingState().Get());

    effect->sourceFactor = 1;
    effect->destinationFactor = 1;
    effect->UpdateStates();
    // UpdateStates copies both factors into the linked state. The last value keeps the 1 it had
    // before.
    EXPECT_EQ("1 1 1", Testing::Values(*effect->GetBlendingState()));
}

// The clone copies the factors, including the changed source factor, and links to the blending
// state in its own copied pass. Updating the clone therefore leaves the original's state at 6 7 1.
TEST(ParticleEffect, CloneIsLinkedToItsOwnPass)
{
    SmartPointer<ParticleEffect> effect = CreateParticleEffect();
    effect->sourceFactor = 2;
    SmartPointer<ParticleEffect> copy(static_cast<ParticleEffect*>(effect->Clone()));
    EXPECT_EQ(2, copy->sourceFactor);
    EXPECT_EQ(7, copy->destinationFactor);
    ASSERT_NE(nullptr, copy->GetBlendingState().Get());
    EXPECT_EQ(copy->GetTechnique(0)->GetPass(0)->GetState(3).Get(), copy->GetBlendingState().Get());
    EXPECT_NE(effect->GetBlendingState().Get(), copy->GetBlendingState().Get());

    copy->sourceFactor = 1;
    copy->destinationFactor = 1;
    copy->UpdateStates();
    EXPECT_EQ("1 1 1", Testing::Values(*copy->GetBlendingState()));
    EXPECT_EQ("6 7 1", Testing::Values(*effect->GetBlendingState()));
}

// A bare ParticleEffect has no linked blending state. UpdateStates changes nothing visible, and a
// clone copies the factors but also has no link.
TEST(ParticleEffect, WithoutLinkFactorUpdatesAreIgnored)
{
    SmartPointer<ParticleEffect> effect(LUMORA_NEW ParticleEffect);
    effect->sourceFactor = 1;
    effect->UpdateStates();
    EXPECT_EQ(nullptr, effect->GetBlendingState().Get());
    SmartPointer<ParticleEffect> copy(static_cast<ParticleEffect*>(effect->Clone()));
    EXPECT_EQ(nullptr, copy->GetBlendingState().Get());
    EXPECT_EQ(1, copy->sourceFactor);
}

// The draw sees the one-one factors in place, and afterwards the blending record is back to the
// values MakeRecordsUnusual set, not to the pass's values.
TEST(ParticleEffect, ParticleBatchDrawsWithItsFactorsAndRestoresTheOldOnes)
{
    SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
    MakeRecordsUnusual(*renderer);
    const std::string blendingBefore = Testing::Values(renderer->BlendingRecord());
    SmartPointer<ParticleEffect> effect = CreateParticleEffect();
    effect->sourceFactor = 1;
    effect->destinationFactor = 1;
    DrawWith(*effect, *renderer);
    ASSERT_EQ(1u, renderer->draws.size());
    EXPECT_EQ("1 1 1", renderer->draws[0].states.at("AlphaBlendingState"));
    EXPECT_EQ(blendingBefore, Testing::Values(renderer->BlendingRecord()));
}
