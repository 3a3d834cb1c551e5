// Render states on their own: defaults, copies and resets.

#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_CurrentColorState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
#include "Renderer_LightingState.h"
#include "Renderer_LineState.h"
#include "Renderer_MaterialState.h"
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_PointState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TexturingState.h"
#include "Renderer_TriangleOffsetState.h"

#include "Core_SmartPointer.h"

#include <gtest/gtest.h>

using namespace Renderer;

// The translation and restore tests depend on these defaults, so a change here shows up there as
// well.
TEST(StateDefaults, NewStatesHoldTheirClassDefaults)
{
    ScissorState scissor;
    EXPECT_EQ(0, scissor.x);
    EXPECT_EQ(0, scissor.y);
    EXPECT_EQ(640, scissor.width);
    EXPECT_EQ(480, scissor.height);
    EXPECT_FALSE(scissor.enabled);

    DepthBufferState depth;
    EXPECT_EQ(1, depth.function);
    EXPECT_TRUE(depth.testEnabled);
    EXPECT_TRUE(depth.writeEnabled);

    CullingState culling;
    EXPECT_EQ(0, culling.face);
    EXPECT_TRUE(culling.enabled);

    AlphaBlendingState blending;
    EXPECT_EQ(6, blending.source);
    EXPECT_EQ(7, blending.destination);
    EXPECT_FALSE(blending.enabled);

    StencilBufferState stencil;
    EXPECT_EQ(7, stencil.function);
    EXPECT_EQ(0xFFFFFFFFu, stencil.compareMask);
    EXPECT_EQ(0xFFFFFFFFu, stencil.writeMask);
    EXPECT_FALSE(stencil.enabled);

    LightingState lighting;
    EXPECT_TRUE(lighting.localViewer);
    EXPECT_FALSE(lighting.enabled);
    EXPECT_EQ(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), lighting.ambient);

    TextureUnit5State unit;
    // The unit number is fixed by the class, not by a field.
    EXPECT_EQ(5, unit.GetUnit());
    EXPECT_EQ(1, unit.environmentMode);
    EXPECT_EQ(0, unit.filter);
    EXPECT_FALSE(unit.enabled);
    EXPECT_EQ(0, unit.coordinateGeneration);
    EXPECT_FALSE(unit.oneDimensional);

    FogState fog;
    // The fog colour default is the shared g_DefaultColor, not a literal.
    EXPECT_EQ(g_DefaultColor, fog.color);
    EXPECT_EQ(100.0f, fog.end);

    CurrentColorState color;
    EXPECT_EQ(Math::Color(1.0f, 1.0f, 1.0f, 1.0f), color.color);

    EXPECT_TRUE(DitheringState().enabled);
    EXPECT_FALSE(NormalizeNormalsState().enabled);
    EXPECT_EQ(2, FillingState().mode);
    EXPECT_EQ(1, ShadingState().shading);
    EXPECT_EQ(1.0f, LineState().width);
    EXPECT_EQ(1.0f, PointState().size);
    EXPECT_TRUE(ColorMaskState().alpha);
    EXPECT_EQ(7, AlphaTestingState().function);
    EXPECT_FALSE(TriangleOffsetState().enabled);
}

TEST(StateClone, CloneIsAnIndependentCopyOfTheSameClass)
{
    // Allocated with the file and line form of new and adopted by a counted pointer. The count is
    // 1 at this point and 2 once holder also refers to it.
    Core::SmartPointer<StencilBufferState> original(new (__FILE__, __LINE__) StencilBufferState);
    original->reference = 9;
    original->failOperation = 3;
    Core::SmartPointer<StencilBufferState> holder(original);
    EXPECT_EQ(2, original->GetReferenceCount());

    Core::Object* copy = original->Clone();
    StencilBufferState* clone = dynamic_cast<StencilBufferState*>(copy);
    ASSERT_NE(nullptr, clone);
    // A clone starts with no references; the counted pointer below takes ownership of it.
    EXPECT_EQ(0, clone->GetReferenceCount());
    EXPECT_EQ(9, clone->reference);
    EXPECT_EQ(3, clone->failOperation);

    Core::SmartPointer<StencilBufferState> owned(clone);
    clone->reference = 1;
    // Changing the clone leaves the original at 9, so the clone is its own object.
    EXPECT_EQ(9, original->reference);
}

TEST(StateClone, EveryTextureUnitClonesToItsOwnUnit)
{
    // Each unit is its own class. Cloning through the shared TexturingState base has to keep the
    // unit number, and the filter value, set to the unit number, shows that the fields are copied
    // too.
    Core::SmartPointer<TexturingState> units[8] = {
        new (__FILE__, __LINE__) TextureUnit0State, new (__FILE__, __LINE__) TextureUnit1State,
        new (__FILE__, __LINE__) TextureUnit2State, new (__FILE__, __LINE__) TextureUnit3State,
        new (__FILE__, __LINE__) TextureUnit4State, new (__FILE__, __LINE__) TextureUnit5State,
        new (__FILE__, __LINE__) TextureUnit6State, new (__FILE__, __LINE__) TextureUnit7State};
    for (int unit = 0; unit < 8; ++unit)
    {
        units[unit]->filter = unit;
        Core::SmartPointer<TexturingState> clone(static_cast<TexturingState*>(units[unit]->Clone()));
        EXPECT_EQ(unit, clone->GetUnit());
        EXPECT_EQ(unit, clone->filter);
    }
}

TEST(StateReset, TexturingKeepsGenerationAndDimension)
{
    TextureUnit2State unit;
    unit.environmentMode = 3;
    unit.filter = 1;
    unit.wrapS = 2;
    unit.wrapT = 3;
    unit.enabled = true;
    unit.coordinateGeneration = 1;
    unit.oneDimensional = true;
    // The reset returns mode, filter, wraps and enable to their defaults but keeps coordinate
    // generation and the one-dimensional flag.
    unit.ResetToDefaults();
    EXPECT_EQ(1, unit.environmentMode);
    EXPECT_EQ(0, unit.filter);
    EXPECT_EQ(0, unit.wrapS);
    EXPECT_EQ(0, unit.wrapT);
    EXPECT_FALSE(unit.enabled);
    EXPECT_EQ(1, unit.coordinateGeneration);
    EXPECT_TRUE(unit.oneDimensional);
}

TEST(StateReset, FogKeepsItsColour)
{
    FogState fog;
    fog.color = Math::Color(0.1f, 0.2f, 0.3f, 0.4f);
    fog.mode = 2;
    fog.end = 7.0f;
    fog.enabled = true;
    // Mode, end and enable go back to their defaults while the colour set above stays.
    fog.ResetToDefaults();
    EXPECT_EQ(Math::Color(0.1f, 0.2f, 0.3f, 0.4f), fog.color);
    EXPECT_EQ(0, fog.mode);
    EXPECT_EQ(100.0f, fog.end);
    EXPECT_FALSE(fog.enabled);
}

TEST(StateReset, MaterialResetsToDarkDiffuse)
{
    Material material(Math::Color(1, 1, 1, 1), Math::Color(0.8f, 0.8f, 0.8f, 1), Math::Color(1, 1, 1, 1),
                      Math::Color(1, 0, 0, 1), 5.0f);
    // Diffuse becomes black, unlike the 0.8 grey that the renderer's own record starts with.
    material.ResetToDefaults();
    EXPECT_EQ(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), material.ambient);
    EXPECT_EQ(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), material.diffuse);
    EXPECT_EQ(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), material.specular);
    EXPECT_EQ(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), material.emission);
    EXPECT_EQ(0.0f, material.shininess);
}

TEST(StateReset, OtherStatesReturnToTheirDefaults)
{
    ScissorState scissor;
    scissor.x = 4;
    scissor.width = 9;
    scissor.enabled = true;
    scissor.ResetToDefaults();
    EXPECT_EQ(0, scissor.x);
    EXPECT_EQ(640, scissor.width);
    EXPECT_FALSE(scissor.enabled);

    CurrentColorState color;
    color.color = Math::Color(0, 0, 0, 0);
    color.ResetToDefaults();
    EXPECT_EQ(g_DefaultColor, color.color);

    StencilBufferState stencil;
    stencil.writeMask = 1;
    stencil.ResetToDefaults();
    // The write mask goes back to all 32 bits set.
    EXPECT_EQ(0xFFFFFFFFu, stencil.writeMask);
}
