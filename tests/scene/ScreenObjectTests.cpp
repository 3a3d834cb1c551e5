// The engine's screen quad: its values when built and after Reset, what
// makes it drawable, and the references it holds.
#include "Engine_TextRenderContext.h"
#include "RecordingRenderer.h"
#include "Renderer_EffectFactories.h"

#include <gtest/gtest.h>

using Core::SmartPointer;
using Engine::TextRenderContext;

namespace
{
    // Checks every member against a fresh or reset context. Only the colour differs between those
    // two states, so it is passed in.
    void ExpectEmptyQuad(TextRenderContext& context, const Math::Color& color)
    {
        EXPECT_EQ(0, context.GetKind());
        EXPECT_EQ(nullptr, context.GetEffect().Get());
        EXPECT_EQ(nullptr, context.GetTexture().Get());
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(Math::Matrix4x4().m[i], context.GetTransformation()->m[i]);
            EXPECT_EQ(Math::Matrix4x4().m[i], context.GetTextureMatrix()->m[i]);
        }
        // The twelve floats are four corners of three coordinates each, and the eight below are
        // four texture coordinates of two each. AccessorsAreTheMembers reads corner 3's x at
        // element 9.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(0.0f, context.GetVertices()[i]);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(0.0f, context.GetTexCoords()[i]);
        EXPECT_EQ(color, context.GetColor());
        // Two triangles over the four corners, sharing the diagonal from corner 0 to corner 2.
        const std::uint16_t standard[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(standard[i], context.GetIndices()[i]);
        EXPECT_EQ(6, context.GetIndexCount());
        EXPECT_EQ(0.0f, context.GetDepth());
        EXPECT_TRUE(context.IsVisible());
        EXPECT_FALSE(context.IsDrawable());
        EXPECT_EQ(4, context.GetPrimitiveKind());
    }

    // Every member away from its starting value.
    void Dirty(TextRenderContext& context, const SmartPointer<Renderer::Effect>& effect,
               const SmartPointer<Renderer::ITexture>& texture)
    {
        // The effect and the texture each gain the context's reference here, and the Reset test
        // counts it.
        context.effect = effect;
        context.texture = texture;
        context.transformation = Math::Matrix4x4::Translation(1, 2, 3);
        context.textureMatrix = Math::Matrix4x4::Scale(2, 2, 1);
        for (int i = 0; i < 4; ++i)
        {
            context.corners[i] = Math::Vector3D(float(i), 1, 2);
            context.texCoords[i] = Engine::TexCoord(0.5f, 0.25f);
        }
        context.color = Math::Color(0.1f, 0.2f, 0.3f, 0.4f);
        // Only one index changes, so GetIndexCount stays 6.
        context.indices[4] = 9;
        context.depth = 7.0f;
        context.visible = false;
        context.primitiveType = 1;
    }
}

TEST(TextRenderContext, BuiltBlack)
{
    TextRenderContext context;
    ExpectEmptyQuad(context, Math::Color(0, 0, 0, 1));
}

// After Dirty, each shared object is counted twice: once by the test's pointer and once by the
// context. Reset must drop the context's references, bringing each count back to 1.
TEST(TextRenderContext, ResetGivesTheDefaultWhiteAndReleasesItsReferences)
{
    SmartPointer<Renderer::Effect> effect = Renderer::CreateScreenObjectEffect();
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(4, 4));
    TextRenderContext context;
    Dirty(context, effect, texture);
    EXPECT_EQ(2, effect->GetReferenceCount());
    EXPECT_EQ(2, texture->GetReferenceCount());

    context.Reset();
    ExpectEmptyQuad(context, Math::Color(1, 1, 1, 1));
    EXPECT_EQ(1, effect->GetReferenceCount());
    EXPECT_EQ(1, texture->GetReferenceCount());
}

// Setting the effect alone turns IsDrawable on. Clearing it must give back exactly the black empty
// quad, so drawability depends on nothing else.
TEST(TextRenderContext, AnEffectMakesItDrawableAndChangesNothingElse)
{
    TextRenderContext context;
    context.effect = Renderer::CreateScreenObjectEffect();
    EXPECT_TRUE(context.IsDrawable());
    context.effect.Reset();
    ExpectEmptyQuad(context, Math::Color(0, 0, 0, 1));
}

TEST(TextRenderContext, AccessorsAreTheMembers)
{
    TextRenderContext context;
    // An empty texture pointer is passed, so only the effect is referenced.
    Dirty(context, Renderer::CreateScreenObjectEffect(), SmartPointer<Renderer::ITexture>());
    // The getters return the members' own addresses, not copies.
    EXPECT_EQ(&context.transformation, context.GetTransformation());
    EXPECT_EQ(&context.textureMatrix, context.GetTextureMatrix());
    // Element 9 is corners[3].x, which Dirty set to 3. Element 7 of the texture coordinates is the
    // second value of the fourth pair, 0.25.
    EXPECT_EQ(3.0f, context.GetVertices()[9]);
    EXPECT_EQ(0.25f, context.GetTexCoords()[7]);
    EXPECT_EQ(9, context.GetIndices()[4]);
    EXPECT_EQ(6, context.GetIndexCount());
    EXPECT_EQ(7.0f, context.GetDepth());
    EXPECT_FALSE(context.IsVisible());
    EXPECT_EQ(1, context.GetPrimitiveKind());
    EXPECT_EQ(Math::Color(0.1f, 0.2f, 0.3f, 0.4f), context.GetColor());
}

// Copying adds a reference to the effect, so its count goes from 2 (test and context) to 3 (with
// the copy). The copy's own count starts at 0 rather than the source's. Leaving the scope drops
// the effect back to 2.
TEST(TextRenderContext, CopyTakesItsOwnReferences)
{
    SmartPointer<Renderer::Effect> effect = Renderer::CreateScreenObjectEffect();
    TextRenderContext context;
    context.effect = effect;
    {
        TextRenderContext copy(context);
        EXPECT_EQ(3, effect->GetReferenceCount());
        EXPECT_EQ(0, copy.GetReferenceCount());
    }
    EXPECT_EQ(2, effect->GetReferenceCount());
}
