// Meshes: edit operations, clearing, deep copies of effects, and the binding
// the render queue uses.
#include "Engine_Mesh.h"
#include "RecordingRenderer.h"
#include "Renderer_EffectFactories.h"

#include <gtest/gtest.h>

using Core::SmartPointer;
using Engine::Mesh;
using Engine::MeshPart;
using Engine::TexCoord;

namespace
{
    // A text-like mesh: one blended part, two quads' worth of vertices and
    // texture coordinates, colours and indices, one effect.
    void Fill(Mesh& mesh, const SmartPointer<Renderer::Effect>& effect)
    {
        // The part covers indices 0 to 5 inclusive, matching the six indices added below; DrawPart
        // later reports exactly these as first and last.
        mesh.AddPart(MeshPart(0, 5, true));
        for (int i = 0; i < 6; ++i)
        {
            mesh.AddVertex(Math::Vector3D(float(i), float(2 * i), 0.0f));
            mesh.AddTexCoord(TexCoord(0.1f * i, 0.2f * i));
            mesh.AddColor(Math::Color(1.0f, 0.5f, 0.0f, 1.0f));
            mesh.AddIndex(std::uint32_t(5 - i));
        }
        mesh.AddEffect(effect);
    }

    // Compares the parts field by field, then the vertex, colour, texture coordinate and index
    // arrays and the primitive type. Effects, normals and second vertices are not compared, so the
    // check still holds after Clear drops effects or Clone replaces them.
    bool SameArrays(const Mesh& a, const Mesh& b)
    {
        if (a.GetPartCount() != b.GetPartCount())
            return false;
        for (int i = 0; i < a.GetPartCount(); ++i)
        {
            const MeshPart& p = *a.GetPart(i);
            const MeshPart& q = *b.GetPart(i);
            if (p.first != q.first || p.last != q.last || p.reserved != q.reserved || p.blended != q.blended)
                return false;
        }
        return a.GetVertices() == b.GetVertices() && a.GetColors() == b.GetColors() &&
               a.GetTexCoords() == b.GetTexCoords() && a.GetIndices() == b.GetIndices() &&
               a.GetPrimitiveType() == b.GetPrimitiveType();
    }
}

TEST(Mesh, StartsEmptyWithTriangles)
{
    Mesh mesh;
    EXPECT_EQ(0, mesh.GetPartCount());
    EXPECT_TRUE(mesh.GetVertices().empty());
    EXPECT_EQ(0, mesh.GetEffectCount());
    EXPECT_EQ(Renderer::PrimitiveTriangles, mesh.GetPrimitiveType());
    EXPECT_EQ(nullptr, mesh.GetVertexBuffer().Get());
    EXPECT_EQ(nullptr, mesh.GetIndexBuffer().Get());
    // Asking for a part that does not exist returns null rather than failing.
    EXPECT_EQ(nullptr, mesh.GetPart(0));
}

TEST(Mesh, SetOverwritesExistingElementsOnly)
{
    Mesh mesh;
    Fill(mesh, Renderer::CreateTexturedEffect());
    mesh.SetVertex(2, Math::Vector3D(7, 8, 9));
    mesh.SetColor(5, Math::Color(0, 0, 1, 1));
    EXPECT_EQ(Math::Vector3D(7, 8, 9), mesh.GetVertices()[2]);
    EXPECT_EQ(Math::Color(0, 0, 1, 1), mesh.GetColors()[5]);

    // The copy records the state after the two in-range writes, so the loop below can be checked
    // for having changed nothing.
    Mesh before(mesh);
    // Both setters ignore -1, one past the last element, and an index far past the end.
    for (int index : {-1, 6, 100})
    {
        mesh.SetVertex(index, Math::Vector3D(1, 1, 1));
        mesh.SetColor(index, Math::Color(1, 1, 1, 1));
    }
    EXPECT_TRUE(SameArrays(before, mesh));
}

TEST(Mesh, ReserveKeepsTheContents)
{
    Mesh mesh;
    Fill(mesh, Renderer::CreateTexturedEffect());
    Mesh before(mesh);
    // Reserving only raises capacity; sizes and contents stay as they were.
    mesh.ReserveVertices(600);
    mesh.ReserveTexCoords(600);
    EXPECT_TRUE(SameArrays(before, mesh));
    EXPECT_GE(mesh.GetVertices().capacity(), 600u);
    EXPECT_GE(mesh.GetTexCoords().capacity(), 600u);
}

TEST(Mesh, ClearThenTheSameAdditionsRebuildsAnIdenticalMeshWithoutEffects)
{
    SmartPointer<Renderer::Effect> effect = Renderer::CreateTexturedEffect();
    Mesh mesh;
    mesh.SetPrimitiveType(Renderer::PrimitiveLines);
    Fill(mesh, effect);
    Mesh before(mesh);
    // The count is read after the copy above is made, so any reference the copy holds is already
    // included and the drop of one after Clear is the mesh's own.
    const int references = effect->GetReferenceCount();

    mesh.Clear();
    EXPECT_EQ(0, mesh.GetPartCount());
    EXPECT_EQ(0, mesh.GetEffectCount());
    EXPECT_TRUE(mesh.GetVertices().empty() && mesh.GetColors().empty() && mesh.GetTexCoords().empty() &&
                mesh.GetIndices().empty());
    EXPECT_EQ(references - 1, effect->GetReferenceCount());
    // Clear keeps the primitive type, which is why refilling matches the copy, whose type was also
    // lines.
    EXPECT_EQ(Renderer::PrimitiveLines, mesh.GetPrimitiveType());

    Fill(mesh, effect);
    EXPECT_TRUE(SameArrays(before, mesh));
}

TEST(Mesh, CopyClonesEachEffect)
{
    SmartPointer<Renderer::ITexture> texture(LUMORA_NEW Testing::FakeTexture(16, 16));
    SmartPointer<Renderer::Effect> effect = Renderer::CreateTexturedEffect();
    effect->SetTexture(1, texture);
    Mesh mesh;
    Fill(mesh, effect);
    // Clone copies the effect and its first technique into new objects but keeps the same texture
    // in slot 1.
    SmartPointer<Mesh> copy(static_cast<Mesh*>(mesh.Clone()));

    EXPECT_TRUE(SameArrays(mesh, *copy));
    ASSERT_EQ(1, copy->GetEffectCount());
    SmartPointer<Renderer::Effect> copied = copy->GetEffect(0);
    EXPECT_NE(effect.Get(), copied.Get());
    EXPECT_NE(effect->GetTechnique(0).Get(), copied->GetTechnique(0).Get());
    EXPECT_EQ(texture.Get(), copied->GetTexture(1).Get());

    // Clearing the texture on the copied effect leaves the original's texture in place, so the two
    // effects hold separate texture slots.
    copied->SetTexture(1, SmartPointer<Renderer::ITexture>());
    EXPECT_EQ(texture.Get(), effect->GetTexture(1).Get());
}

namespace
{
    class MeshBinding : public ::testing::Test
    {
    protected:
        // Each test gets a new recording renderer that logs the name and arguments of every call.
        SmartPointer<Testing::RecordingRenderer> renderer{LUMORA_NEW Testing::RecordingRenderer};
    };
}

TEST_F(MeshBinding, GivesEveryFilledArrayAndNullForTheEmptyOnes)
{
    Mesh mesh;
    Fill(mesh, Renderer::CreateTexturedEffect());
    // SetupArrays makes one call per array in this fixed order. Arrays the mesh lacks, here
    // normals and secondary colours, are passed as null, and texture coordinates are set on stage
    // 0.
    mesh.SetupArrays(*renderer);
    EXPECT_EQ((std::vector<std::string>{"SetVertexArray", "SetIndexArray32", "SetNormalArray", "SetColorArray",
                                        "SetSecondaryColorArray", "SetTextureCoordinateArray", "SetPrimitiveType"}),
              renderer->Names());
    EXPECT_EQ("set", renderer->LastValues("SetIndexArray32"));
    EXPECT_EQ("null", renderer->LastValues("SetNormalArray"));
    EXPECT_EQ("0 set", renderer->LastValues("SetTextureCoordinateArray"));

    // The draw uses pointers into the mesh's own arrays and the part's first and last index.
    mesh.DrawPart(*renderer, 0);
    ASSERT_EQ(1u, renderer->draws.size());
    const Testing::RecordingRenderer::Draw& draw = renderer->draws[0];
    EXPECT_EQ(&mesh.GetVertices()[0].x, draw.vertices);
    EXPECT_EQ(mesh.GetIndices().data(), draw.indices32);
    EXPECT_EQ(&mesh.GetTexCoords()[0].u, draw.texCoords0);
    EXPECT_EQ(&mesh.GetColors()[0].r, draw.colors);
    EXPECT_EQ(0, draw.first);
    EXPECT_EQ(5, draw.last);

    // ResetArrays passes null for every array it set, texture stage 0 included.
    mesh.ResetArrays(*renderer);
    for (const char* name : {"SetVertexArray", "SetIndexArray32", "SetNormalArray", "SetColorArray",
                             "SetSecondaryColorArray"})
        EXPECT_EQ("null", renderer->LastValues(name)) << name;
    EXPECT_EQ("0 null", renderer->LastValues("SetTextureCoordinateArray"));
}

TEST_F(MeshBinding, WithoutIndicesThePartsAddressVertices)
{
    // A non-null index array is set first, so the null seen at the draw shows that SetupArrays
    // cleared it for a mesh with no indices.
    renderer->SetIndexArray32(reinterpret_cast<const std::uint32_t*>(this));
    Mesh mesh;
    mesh.AddPart(MeshPart(0, 2, false));
    for (int i = 0; i < 3; ++i)
        mesh.AddVertex(Math::Vector3D(float(i), 0, 0));
    mesh.SetupArrays(*renderer);
    mesh.DrawPart(*renderer, 0);
    ASSERT_EQ(1u, renderer->draws.size());
    // Without indices, the part's range addresses vertices directly, and with no colours the
    // colour array is null too.
    EXPECT_EQ(nullptr, renderer->draws[0].indices32);
    EXPECT_EQ(nullptr, renderer->draws[0].colors);
}

TEST_F(MeshBinding, SecondArraysWinWhenFilled)
{
    Mesh mesh;
    mesh.AddVertex(Math::Vector3D(1, 0, 0));
    // A filled second-vertex array is bound in place of the first.
    mesh.AddSecondVertex(Math::Vector3D(2, 0, 0));
    mesh.AddNormal(Math::Vector3D(0, 0, 1));
    mesh.AddPart(MeshPart(0, 0, false));
    mesh.SetupArrays(*renderer);
    mesh.DrawPart(*renderer, 0);
    ASSERT_EQ(1u, renderer->draws.size());
    EXPECT_EQ(&mesh.GetSecondVertices()[0].x, renderer->draws[0].vertices);
    EXPECT_EQ("set", renderer->LastValues("SetNormalArray"));
}

TEST_F(MeshBinding, MissingPartDrawsNothing)
{
    Mesh mesh;
    mesh.AddPart(MeshPart(0, 5, true));
    // Part 1 is one past the end and -1 lies before the start; no draw call for either, buffered
    // or not, reaches the renderer.
    mesh.DrawPart(*renderer, 1);
    mesh.DrawPart(*renderer, -1);
    mesh.DrawPartBuffered(*renderer, 3);
    EXPECT_TRUE(renderer->draws.empty());
}

TEST_F(MeshBinding, BuffersAreBoundAndUnboundOnStreamZero)
{
    Mesh mesh;
    mesh.AddPart(MeshPart(2, 4, false));
    // Binding and unbinding each set the vertex and index buffers. DrawIndexedPrimitives runs in
    // between and takes the part's 2 and 4 as its last two values, and unbinding passes null on
    // stream 0.
    mesh.BindBuffers(*renderer);
    mesh.DrawPartBuffered(*renderer, 0);
    mesh.UnbindBuffers(*renderer);
    EXPECT_EQ((std::vector<std::string>{"SetVertexBuffer", "SetIndexBuffer", "DrawIndexedPrimitives",
                                        "SetVertexBuffer", "SetIndexBuffer"}),
              renderer->Names());
    EXPECT_EQ("4 2 4", renderer->LastValues("DrawIndexedPrimitives"));
    EXPECT_EQ("0 null", renderer->LastValues("SetVertexBuffer"));
}
