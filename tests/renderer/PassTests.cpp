// Passes and techniques: one state per run-time class, restore states that
// touch exactly the classes of the passes, deep clones.
#include "RecordingRenderer.h"
#include "Renderer_Pass.h"
#include "Renderer_Technique.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>
#include <vector>

using Core::SmartPointer;
using namespace Renderer;

namespace
{
    // The run-time class of the state a counted pointer holds.
    const std::type_info& ClassOf(const SmartPointer<State>& state)
    {
        // Binding the dereferenced state to a reference lets typeid report the run-time class,
        // since State is used polymorphically. typeid applied to the pointer would only name the
        // pointer type.
        const State& held = *state;
        return typeid(held);
    }

    template <class S>
    SmartPointer<State> Make()
    {
        // The new state is typed as the base State, so tests can build lists that mix classes.
        return SmartPointer<State>(LUMORA_NEW S);
    }

    // SetState is called for each state in list order. As the tests below check, a later state of
    // the same run-time class replaces the earlier one rather than adding a second entry.
    SmartPointer<Pass> PassOf(std::initializer_list<SmartPointer<State>> states)
    {
        SmartPointer<Pass> pass(LUMORA_NEW Pass);
        for (const SmartPointer<State>& state : states)
            pass->SetState(state);
        return pass;
    }

    std::multiset<std::string> RestoreClasses(const Technique& technique)
    {
        // A multiset ignores order but keeps duplicates, so a class that got two restore states
        // would show up as two entries.
        std::multiset<std::string> names;
        for (int i = 0; i < technique.GetRestoreStateCount(); ++i)
            names.insert(ClassOf(technique.GetRestoreState(i)).name());
        return names;
    }

    template <class S>
    std::string ClassName()
    {
        // Gives the same string that ClassOf(...).name() gives for a state of class S, so the two
        // kinds of name compare equal.
        return typeid(S).name();
    }

    class PassTest : public ::testing::Test
    {
    protected:
        // Each test gets a fresh recording renderer, so its call log starts empty.
        SmartPointer<Testing::RecordingRenderer> renderer{LUMORA_NEW Testing::RecordingRenderer};
    };
}

TEST(Pass, ReplacesAStateOfTheSameClassInPlace)
{
    SmartPointer<Pass> pass = PassOf({Make<DepthBufferState>(), Make<AlphaBlendingState>(), Make<CullingState>()});
    SmartPointer<State> second = Make<AlphaBlendingState>();
    // The count is taken before the pass holds the state, so the checks below can see that the
    // pass adds exactly one reference.
    const int before = second->GetReferenceCount();

    // Blending sits at index 1 in Depth, Blending, Culling, so the replacement lands there and the
    // count stays at 3.
    EXPECT_EQ(1, pass->SetState(second));
    EXPECT_EQ(3, pass->GetStateCount());
    EXPECT_EQ(second.Get(), pass->GetState(1).Get());
    EXPECT_EQ(before + 1, second->GetReferenceCount());

    // The very state already held: nothing changes, the same index comes back.
    EXPECT_EQ(1, pass->SetState(second));
    EXPECT_EQ(3, pass->GetStateCount());
    // Setting the state a second time takes no further reference.
    EXPECT_EQ(before + 1, second->GetReferenceCount());
}

TEST(Pass, TextureUnitsOfDifferentUnitsAreDifferentClasses)
{
    SmartPointer<Pass> pass = PassOf({Make<TextureUnit0State>(), Make<TextureUnit1State>()});
    EXPECT_EQ(2, pass->GetStateCount());
    // Unit 2 is a new class, so it is appended at index 2. The second unit 0 then replaces index 0
    // instead of adding a fourth entry.
    EXPECT_EQ(2, pass->SetState(Make<TextureUnit2State>()));
    EXPECT_EQ(0, pass->SetState(Make<TextureUnit0State>()));
    EXPECT_EQ(3, pass->GetStateCount());
}

TEST(Pass, IndexOutsideTheListAndNullStateAreHarmless)
{
    SmartPointer<Pass> pass = PassOf({Make<DepthBufferState>()});
    // Index 1 is one past the only state; both it and -1 give an empty pointer rather than
    // failing.
    EXPECT_EQ(nullptr, pass->GetState(1).Get());
    EXPECT_EQ(nullptr, pass->GetState(-1).Get());
    // A null state is refused with -1 and leaves the list as it was.
    EXPECT_EQ(-1, pass->SetState(SmartPointer<State>()));
    EXPECT_EQ(1, pass->GetStateCount());
}

TEST_F(PassTest, AppliesInListOrder)
{
    SmartPointer<Pass> pass = PassOf({Make<CullingState>(), Make<DepthBufferState>(), Make<TextureUnit1State>(),
                                      Make<CurrentColorState>()});
    pass->Apply(*renderer);
    // The call names follow the order in which the states were set, not a fixed order by class.
    // The current colour state shows up as SetColor.
    EXPECT_EQ((std::vector<std::string>{"SetCullingState", "SetDepthBufferState", "SetTextureUnit1State", "SetColor"}),
              renderer->Names());
}

TEST(Pass, CloneHoldsClonesOfTheStates)
{
    SmartPointer<Pass> pass = PassOf({Make<DepthBufferState>(), Make<AlphaBlendingState>()});
    // Clone returns a base object pointer, so the result is cast back to Pass and adopted by a
    // counted pointer.
    SmartPointer<Pass> copy(static_cast<Pass*>(pass->Clone()));
    ASSERT_EQ(2, copy->GetStateCount());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(pass->GetState(i).Get(), copy->GetState(i).Get());
        EXPECT_EQ(ClassOf(pass->GetState(i)), ClassOf(copy->GetState(i)));
    }
    // Changing the copy's depth state leaves the original at its default of true, which shows the
    // states were cloned and not shared.
    static_cast<DepthBufferState*>(copy->GetState(0).Get())->writeEnabled = false;
    EXPECT_TRUE(static_cast<DepthBufferState*>(pass->GetState(0).Get())->writeEnabled);
}

namespace
{
    struct RestoreCase
    {
        const char* name;
        // Each inner list holds the short state names of one pass, in the form ByName accepts.
        std::vector<std::vector<std::string>> passes; // state classes per pass
        std::multiset<std::string> expected;
    };

    SmartPointer<State> ByName(const std::string& name)
    {
        if (name == "Depth")
            return Make<DepthBufferState>();
        if (name == "Culling")
            return Make<CullingState>();
        if (name == "Unit0")
            return Make<TextureUnit0State>();
        if (name == "Unit1")
            return Make<TextureUnit1State>();
        if (name == "Blending")
            return Make<AlphaBlendingState>();
        // Any name not matched above falls through to a fog state.
        return Make<FogState>();
    }

    std::string TypeName(const std::string& name)
    {
        // Builds a throwaway state only to get its run-time class name, the same string
        // RestoreClasses records.
        return ClassOf(ByName(name)).name();
    }

    class RestoreStatesTable : public ::testing::TestWithParam<RestoreCase>
    {
    };
}

TEST_P(RestoreStatesTable, OneRestoreStatePerClassOfThePasses)
{
    const RestoreCase& c = GetParam();
    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    for (const std::vector<std::string>& states : c.passes)
    {
        SmartPointer<Pass> pass(LUMORA_NEW Pass);
        for (const std::string& state : states)
            pass->SetState(ByName(state));
        technique->AddPass(pass);
    }
    // The restore states are built only after every pass has been added, and the expected short
    // names are turned into class names so both sides compare the same strings.
    technique->BuildRestoreStates();
    std::multiset<std::string> expected;
    for (const std::string& name : c.expected)
        expected.insert(TypeName(name));
    EXPECT_EQ(expected, RestoreClasses(*technique));
}

INSTANTIATE_TEST_SUITE_P(
    Technique, RestoreStatesTable,
    ::testing::Values(RestoreCase{"SharedDepth", {{"Depth"}, {"Depth", "Culling"}}, {"Depth", "Culling"}},
                      RestoreCase{"TwoTextureUnits", {{"Unit0", "Unit1"}}, {"Unit0", "Unit1"}},
                      RestoreCase{"NoPasses", {}, {}},
                      RestoreCase{"EmptyPass", {{}}, {}},
                      RestoreCase{"SameClassInThreePasses", {{"Blending"}, {"Blending"}, {"Blending", "Unit1"}},
                                  {"Blending", "Unit1"}}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST(Technique, SecondBuildAddsOnlyNewClasses)
{
    SmartPointer<Pass> first = PassOf({Make<DepthBufferState>()});
    SmartPointer<Pass> second = PassOf({Make<DepthBufferState>(), Make<CullingState>()});
    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    technique->AddPass(first);
    technique->AddPass(second);
    technique->BuildRestoreStates();
    // Keeps the depth restore state object from the first build so its identity can be checked
    // after the second.
    const State* depthRestore = nullptr;
    for (int i = 0; i < technique->GetRestoreStateCount(); ++i)
        if (ClassOf(technique->GetRestoreState(i)) == typeid(DepthBufferState))
            depthRestore = technique->GetRestoreState(i).Get();

    // Fog is added to a pass that is already in the technique, so only the rebuild can notice it.
    first->SetState(Make<FogState>());
    technique->BuildRestoreStates();

    EXPECT_EQ((std::multiset<std::string>{ClassName<DepthBufferState>(), ClassName<CullingState>(),
                                          ClassName<FogState>()}),
              RestoreClasses(*technique));
    // The restore state that was there survives the rebuild.
    bool kept = false;
    for (int i = 0; i < technique->GetRestoreStateCount(); ++i)
        kept = kept || technique->GetRestoreState(i).Get() == depthRestore;
    EXPECT_TRUE(kept);
}

TEST(Technique, IndexOutsideThePassesGivesEmpty)
{
    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    EXPECT_EQ(nullptr, technique->GetPass(0).Get());
    technique->AddPass(PassOf({}));
    EXPECT_NE(nullptr, technique->GetPass(0).Get());
    EXPECT_EQ(nullptr, technique->GetPass(1).Get());
    // With the restore states never built, index 0 is also out of range and gives empty.
    EXPECT_EQ(nullptr, technique->GetRestoreState(0).Get());
}

TEST_F(PassTest, WithoutPassesSaveAndRestoreDoNothing)
{
    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    technique->BuildRestoreStates();
    technique->SaveStates(*renderer);
    technique->RestoreStates(*renderer);
    // With no passes there are no restore states, so neither save nor restore issues a single
    // renderer call.
    EXPECT_TRUE(renderer->calls.empty());
}

TEST_F(PassTest, RestoreWithoutSaveAppliesTheClassDefaults)
{
    // Every field is set away from the class defaults, so the restore below shows which fields the
    // reset changes and which it keeps.
    TextureUnit0State* unit = LUMORA_NEW TextureUnit0State;
    unit->environmentMode = 0;
    unit->filter = 1;
    unit->wrapS = 2;
    unit->wrapT = 3;
    unit->enabled = true;
    unit->coordinateGeneration = 1;
    unit->oneDimensional = true;
    DepthBufferState* depth = LUMORA_NEW DepthBufferState;
    depth->function = 7;
    depth->writeEnabled = false;
    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    technique->AddPass(PassOf({SmartPointer<State>(unit), SmartPointer<State>(depth)}));
    technique->BuildRestoreStates();

    // No SaveStates was called first, so the restore states still hold the values they were built
    // with.
    technique->RestoreStates(*renderer);

    // Environment decal, nearest, repeat, off; generation and 1D kept.
    EXPECT_EQ("1 0 0 0 0 1 1", renderer->LastValues("SetTextureUnit0State"));
    // Function 1 with test and write both on are the class defaults, not the 7 and false set on
    // the pass's state.
    EXPECT_EQ("1 1 1", renderer->LastValues("SetDepthBufferState"));
    // One set call per restore state and no fetch.
    EXPECT_EQ(2u, renderer->calls.size());
}

TEST_F(PassTest, SaveApplyDrawRestoreTouchesOnlyThePassClasses)
{
    // Records that differ from every default, so that a restore of defaults
    // instead of the saved values shows.
    AlphaBlendingState blending;
    blending.source = 1;
    blending.destination = 1;
    blending.enabled = true;
    renderer->SetAlphaBlendingState(blending);
    FogState fog;
    fog.enabled = true;
    renderer->SetFogState(fog);
    // The snapshot is taken before the technique runs, and the log is cleared so the counts below
    // see only the technique's calls.
    const std::map<std::string, std::string> before = renderer->Snapshot();
    renderer->ClearLog();

    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    technique->AddPass(PassOf({Make<AlphaBlendingState>(), Make<DepthBufferState>(), Make<TextureUnit1State>()}));
    technique->BuildRestoreStates();
    // Saving fetches the renderer's current values into the restore states. It has to come before
    // Apply, or the pass's own values would be the ones saved.
    technique->SaveStates(*renderer);
    technique->GetPass(0)->Apply(*renderer);
    // The pass's blending state holds the defaults 6, 7 and off, replacing the 1, 1 and on set
    // above.
    EXPECT_EQ("6 7 0", Testing::Values(renderer->BlendingRecord()));
    renderer->DrawPrimitives(3);
    technique->RestoreStates(*renderer);

    // Every recorded state matches the snapshot again, including fog, which the technique never
    // touched.
    EXPECT_EQ(before, renderer->Snapshot());
    for (const char* name : {"AlphaBlendingState", "DepthBufferState", "TextureUnit1State"})
    {
        // Each class of the pass is fetched once by the save and set twice, once by Apply and once
        // by the restore. The last set carries the saved values.
        EXPECT_EQ(1, renderer->Count(std::string("Get") + name)) << name;
        EXPECT_EQ(2, renderer->Count(std::string("Set") + name)) << name;
        EXPECT_EQ(before.at(name), renderer->LastValues(std::string("Set") + name)) << name;
    }
    // Three fetches, three applies, the draw, three restores: nothing else.
    EXPECT_EQ(10u, renderer->calls.size());
}

TEST(Technique, CloneSharesNoPassAndNoState)
{
    SmartPointer<Technique> technique(LUMORA_NEW Technique);
    technique->AddPass(PassOf({Make<DepthBufferState>(), Make<CullingState>()}));
    technique->AddPass(PassOf({Make<FogState>()}));
    technique->BuildRestoreStates();
    SmartPointer<Technique> copy(static_cast<Technique*>(technique->Clone()));

    ASSERT_EQ(2, copy->GetPassCount());
    // Three restore states: depth and culling from the first pass and fog from the second.
    ASSERT_EQ(3, copy->GetRestoreStateCount());
    for (int p = 0; p < 2; ++p)
    {
        EXPECT_NE(technique->GetPass(p).Get(), copy->GetPass(p).Get());
        ASSERT_EQ(technique->GetPass(p)->GetStateCount(), copy->GetPass(p)->GetStateCount());
        for (int s = 0; s < copy->GetPass(p)->GetStateCount(); ++s)
            EXPECT_NE(technique->GetPass(p)->GetState(s).Get(), copy->GetPass(p)->GetState(s).Get());
    }
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(technique->GetRestoreState(i).Get(), copy->GetRestoreState(i).Get());
        EXPECT_EQ(ClassOf(technique->GetRestoreState(i)), ClassOf(copy->GetRestoreState(i)));
    }
    // Writing to the copy's culling state leaves the original's enabled default in place.
    static_cast<CullingState*>(copy->GetPass(0)->GetState(1).Get())->enabled = false;
    EXPECT_TRUE(static_cast<CullingState*>(technique->GetPass(0)->GetState(1).Get())->enabled);
}
