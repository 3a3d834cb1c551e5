#include "Engine_RenderQueue.h"
#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_StableSort.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_EffectFactories.h"
#include "Renderer_LightingState.h"
#include "Renderer_ScissorState.h"
#include "Renderer_TexturingState.h"
#include <algorithm>
#include <cmath>

namespace
{
    Engine::RenderQueue* s_RenderQueue = nullptr;

    // The unit square centred on the origin as two counter-clockwise
    // triangles; a sprite scales it to its frame with its world matrix.
    Core::SmartPointer<Engine::Mesh> BuildQuadMesh()
    {
        Core::SmartPointer<Engine::Mesh> mesh(LUMORA_NEW Engine::Mesh);
        mesh->AddPart(Engine::MeshPart(0, 5, true));
        const float corners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f},
                                     {0.5f, 0.5f},   {-0.5f, 0.5f}, {-0.5f, -0.5f}};
        for (int i = 0; i < 6; ++i)
        {
            mesh->AddVertex(Math::Vector3D(corners[i][0], corners[i][1], 0.0f));
            mesh->AddIndex(std::uint32_t(i));
            mesh->AddTexCoord(Engine::TexCoord(corners[i][0] + 0.5f, corners[i][1] + 0.5f));
        }
        return mesh;
    }

    // The current scissor state, read into a local copy.
    Renderer::ScissorState FetchScissor(Renderer::IRenderer& renderer)
    {
        Renderer::ScissorState scissor;
        renderer.GetScissorState(scissor);
        return scissor;
    }

    // The display width or height as the projections use it; a size below 1
    // counts as 1 so that no projection divides by zero.
    float DisplaySize(std::uint32_t size)
    {
        return size < 1 ? 1.0f : float(size);
    }

    // The whole display, scissor test off / depth range 0 to 1.
    void CoverDisplay(Renderer::IRenderer& renderer, std::int32_t width, std::int32_t height)
    {
        Renderer::ScissorState scissor;
        scissor.x = 0;
        scissor.y = 0;
        scissor.width = width;
        scissor.height = height;
        scissor.enabled = false;
        renderer.SetScissorState(scissor);
        renderer.SetViewport(Renderer::Viewport{0, 0, width, height, 0.0f, 1.0f});
    }

    // A matrix whose last row is (0, 0, 0, 1): it keeps w = 1, so applying it
    // before the driver does gives the same point.
    bool IsAffine(const Math::Matrix4x4& matrix)
    {
        return matrix.m[3] == 0.0f && matrix.m[7] == 0.0f && matrix.m[11] == 0.0f && matrix.m[15] == 1.0f;
    }

    // A pass whose vertices may be drawn from a stream in world space: it
    // switches lighting off (lit vertices need their normals turned by the
    // world matrix) and generates no texture coordinates (the texture matrix
    // applies to those after generation).
    bool PassStreams(const Renderer::Pass& pass)
    {
        bool lightingOff = false;
        for (int i = 0; i < pass.GetStateCount(); ++i)
        {
            Renderer::State* state = pass.GetState(i).Get();
            if (const Renderer::LightingState* lighting = dynamic_cast<const Renderer::LightingState*>(state))
                lightingOff = !lighting->enabled;
            else if (const Renderer::TexturingState* texturing = dynamic_cast<const Renderer::TexturingState*>(state))
            {
                if (texturing->coordinateGeneration == 1)
                    return false;
            }
        }
        return lightingOff;
    }

    // A pass under which a fragment's alpha is the current colour's alpha
    // times unit 0's texel alpha (or the colour's alone) and the alpha test
    // discards every fragment of alpha 0: lighting off, unit 0 modulating or
    // off, no other unit on, the test "not equal to 0" or "greater than" a
    // reference of 0 or more.
    bool PassDiscardsClearFragments(const Renderer::Pass& pass)
    {
        bool lightingOff = false;
        bool unit0Known = false;
        bool discardsClear = false;
        for (int i = 0; i < pass.GetStateCount(); ++i)
        {
            Renderer::State* state = pass.GetState(i).Get();
            if (const Renderer::LightingState* lighting = dynamic_cast<const Renderer::LightingState*>(state))
                lightingOff = !lighting->enabled;
            else if (const Renderer::TexturingState* texturing = dynamic_cast<const Renderer::TexturingState*>(state))
            {
                if (texturing->GetUnit() != 0)
                {
                    if (texturing->enabled)
                        return false;
                }
                else
                    unit0Known = !texturing->enabled || texturing->environmentMode == 2;
            }
            else if (const Renderer::AlphaTestingState* test = dynamic_cast<const Renderer::AlphaTestingState*>(state))
                discardsClear = test->enabled && ((test->function == 6 && test->reference == 0.0f) ||
                                                  (test->function == 4 && test->reference >= 0.0f));
        }
        return lightingOff && unit0Known && discardsClear;
    }

    // How fast unit 0's texture coordinates change across the window where
    // the entry is drawn: the largest |ds/dx|, |dt/dx|, |ds/dy|, |dt/dy| per
    // pixel over the triangles of its part, into rates. False where a
    // triangle's w varies (a plane seen at a slant, whose rates vary across
    // it), lies behind the eye or covers no area, or the entry is not a list
    // of triangles.
    bool TexCoordRates(const Engine::RenderEntry& entry, const Math::Matrix4x4& viewProjection,
                       const Renderer::Viewport& viewport, float rates[4])
    {
        const Engine::Mesh* mesh = entry.mesh.Get();
        const Engine::MeshPart* part = mesh ? mesh->GetPart(entry.meshPart) : nullptr;
        if (!part || mesh->GetPrimitiveType() != Renderer::PrimitiveTriangles || part->first < 0 ||
            part->last < part->first || (part->last - part->first + 1) % 3 != 0)
            return false;
        const Engine::PoolVector<Math::Vector3D>& positions =
            mesh->GetSecondVertices().empty() ? mesh->GetVertices() : mesh->GetSecondVertices();
        const Engine::PoolVector<Engine::TexCoord>& texCoords = mesh->GetTexCoords();
        const Engine::PoolVector<std::uint32_t>& indices = mesh->GetIndices();
        const Math::Matrix4x4 toClip = viewProjection * entry.worldMatrix;
        const float* c = toClip.m;
        const float* t = entry.textureMatrix.m;
        for (int k = 0; k < 4; ++k)
            rates[k] = 0.0f;
        for (std::int32_t first = part->first; first < part->last; first += 3)
        {
            double x[3], y[3], s[3], u[3], w[3];
            for (int k = 0; k < 3; ++k)
            {
                const std::size_t i = std::size_t(first + k);
                const std::size_t vertex = indices.empty() ? i : (i < indices.size() ? indices[i] : positions.size());
                if (vertex >= positions.size() || vertex >= texCoords.size())
                    return false;
                const Math::Vector3D& p = positions[vertex];
                w[k] = double(c[3]) * p.x + double(c[7]) * p.y + double(c[11]) * p.z + double(c[15]);
                if (!(w[k] > 0.0))
                    return false;
                x[k] = (double(c[0]) * p.x + double(c[4]) * p.y + double(c[8]) * p.z + double(c[12])) / w[k] * 0.5 *
                       double(viewport.width);
                y[k] = (double(c[1]) * p.x + double(c[5]) * p.y + double(c[9]) * p.z + double(c[13])) / w[k] * 0.5 *
                       double(viewport.height);
                const Engine::TexCoord& q = texCoords[vertex];
                s[k] = double(t[0]) * q.u + double(t[4]) * q.v + double(t[12]);
                u[k] = double(t[1]) * q.u + double(t[5]) * q.v + double(t[13]);
            }
            if (w[1] != w[0] || w[2] != w[0])
                return false;
            const double ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
            const double determinant = ax * by - bx * ay;
            if (!(std::fabs(determinant) > 1e-9))
                return false;
            const double as = s[1] - s[0], bs = s[2] - s[0], at = u[1] - u[0], bt = u[2] - u[0];
            // The coordinates as an affine function of the window position:
            // [ds/dx ds/dy; dt/dx dt/dy] = [as bs; at bt] * inverse([ax bx; ay by]).
            const double triangle[4] = {(as * by - bs * ay) / determinant, (at * by - bt * ay) / determinant,
                                        (bs * ax - as * bx) / determinant, (bt * ax - at * bx) / determinant};
            for (int k = 0; k < 4; ++k)
                rates[k] = std::max(rates[k], float(std::fabs(triangle[k])));
        }
        return true;
    }

    // What `check` says of the pass the entry is drawn with (pass 0 of its
    // effect's technique 0), false without one. The last pass looked at and
    // the answer are kept in checked and answer: the entries of a list mostly
    // share one.
    bool CheckEntryPass(const Engine::RenderEntry& entry, const Renderer::Pass*& checked, bool& answer,
                        bool (*check)(const Renderer::Pass&))
    {
        Core::SmartPointer<Renderer::Technique> technique = entry.effect->GetTechnique(0);
        Core::SmartPointer<Renderer::Pass> pass =
            technique ? technique->GetPass(0) : Core::SmartPointer<Renderer::Pass>();
        if (!pass)
            return false;
        if (pass.Get() != checked)
        {
            checked = pass.Get();
            answer = check(*pass);
        }
        return answer;
    }

    // Only a mipmapped texture's draws have a use for the rates.
    bool NeedsTexCoordRates(Renderer::ITexture* texture)
    {
        return texture != nullptr && texture->HasMipmaps();
    }

    // Screen objects' technique 0 and its pass 0, or empty.
    void TechniqueAndPass(const Core::SmartPointer<Renderer::Effect>& effect,
                          Core::SmartPointer<Renderer::Technique>& technique, Core::SmartPointer<Renderer::Pass>& pass)
    {
        technique = effect ? effect->GetTechnique(0) : Core::SmartPointer<Renderer::Technique>();
        pass = technique ? technique->GetPass(0) : Core::SmartPointer<Renderer::Pass>();
    }
}

Engine::RenderQueue* Engine::GetRenderQueue()
{
    return s_RenderQueue;
}

void Engine::SubmitToRenderQueue(const RenderEntry& entry)
{
    if (s_RenderQueue)
        s_RenderQueue->Add(entry);
}

Engine::RenderQueue::RenderQueue() : m_Renderer(nullptr), m_CheckedPass(nullptr), m_CheckedPassStreams(false),
      m_ClearCheckedPass(nullptr), m_ClearCheckedPassDiscards(false)
{
    s_RenderQueue = this;
    m_LinesEffect = Renderer::CreateLinesEffect();
    m_PointsEffect = Renderer::CreatePointsEffect();
    m_SpriteEffect = Renderer::CreateSpriteEffect();
    m_ScreenObjectEffect = Renderer::CreateScreenObjectEffect();
    m_ParticleEffect = Renderer::CreateParticleEffect();
    m_QuadMesh = BuildQuadMesh();
}

Engine::RenderQueue::~RenderQueue()
{
}

void Engine::RenderQueue::SetCamera(const Core::SmartPointer<Camera>& camera)
{
    m_Camera = camera;
}

Core::SmartPointer<Engine::Camera> Engine::RenderQueue::GetCamera() const
{
    return m_Camera;
}

bool Engine::RenderQueue::IsLastViewport()
{
    const SceneGraph* sceneGraph = GetCurrentSceneGraph();
    return sceneGraph && sceneGraph->currentViewportIndex == sceneGraph->viewportCount - 1;
}

void Engine::RenderQueue::Add(const RenderEntry& entry)
{
    if (entry.sprite)
    {
        PoolVector<RenderEntry>* list = &m_Blended;
        if (entry.screenSpace)
        {
            if (!IsLastViewport())
                return;
            list = &m_ScreenSpace;
        }
        list->push_back(entry);
        list->back().effect = m_SpriteEffect;
        list->back().mesh = m_QuadMesh;
        return;
    }

    // A mesh entry must name a part of its mesh.
    const MeshPart* part = entry.mesh ? entry.mesh->GetPart(entry.meshPart) : nullptr;
    if (entry.mesh && !part)
        return;

    PoolVector<RenderEntry>* list = nullptr;
    if (entry.screenSpace)
    {
        if (!IsLastViewport())
            return;
        list = &m_ScreenSpace;
    }
    else if (entry.mesh)
    {
        const bool transparent = entry.effect && entry.effect->transparent;
        list = part->blended || transparent ? &m_Blended : &m_Opaque;
    }
    else if (entry.primitiveType == Renderer::PrimitiveLines || entry.primitiveType == Renderer::PrimitivePoints)
    {
        list = &m_Blended;
    }
    else
    {
        return;
    }
    list->push_back(entry);
    if (entry.effectOverride)
        list->back().effect = m_ParticleEffect;
}

void Engine::RenderQueue::Flush()
{
    if (!m_Renderer)
        return;
    DrawBackgrounds();
    SortOpaque();
    DrawEntries(m_Opaque, m_Order);
    SortByDepth(m_Blended);
    DrawEntries(m_Blended, m_Order);
    if (IsLastViewport())
        DrawScreenSpace();
}

void Engine::RenderQueue::Clear()
{
    // clear() keeps the storage for the next viewport.
    m_Opaque.clear();
    m_Blended.clear();
    m_Backgrounds.clear();
    if (IsLastViewport())
        m_ScreenSpace.clear();
}

void Engine::RenderQueue::SortByDepth(PoolVector<RenderEntry>& list)
{
    m_DepthKeys.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        // The z of the world translation: the world matrix applied to the origin.
        list[i].depth = list[i].worldMatrix.m[14];
        m_DepthKeys.push_back(DepthKey{OrderedBits(list[i].depth), std::uint32_t(i)});
    }
    RadixSort(m_DepthKeys, m_DepthScratch, [](const DepthKey& key) { return key.depth; });
    m_Order.clear();
    for (const DepthKey& key : m_DepthKeys)
        m_Order.push_back(key.index);
}

void Engine::RenderQueue::SortOpaque()
{
    // By effect, mesh and part, so that entries sharing effect and mesh come
    // together. Effects and meshes compare by address; none (0) comes first.
    m_BatchKeys.clear();
    for (std::size_t i = 0; i < m_Opaque.size(); ++i)
    {
        const RenderEntry& entry = m_Opaque[i];
        m_BatchKeys.push_back(BatchKey{reinterpret_cast<std::uintptr_t>(entry.effect.Get()),
                                       reinterpret_cast<std::uintptr_t>(entry.mesh.Get()),
                                       std::uint32_t(entry.meshPart), std::uint32_t(i)});
    }
    StableSort(m_BatchKeys, m_BatchScratch,
               [](const BatchKey& a, const BatchKey& b)
               {
                   if (a.effect != b.effect)
                       return a.effect < b.effect;
                   if (a.mesh != b.mesh)
                       return a.mesh < b.mesh;
                   return a.part < b.part;
               });
    m_Order.clear();
    for (const BatchKey& key : m_BatchKeys)
        m_Order.push_back(key.index);
}

void Engine::RenderQueue::DrawEntries(const PoolVector<RenderEntry>& list, const PoolVector<std::uint32_t>& order)
{
    const Math::Matrix4x4 view = m_Renderer->GetViewMatrix();

    // Room for every vertex the list may stream, so that the stream is never
    // moved while the list is drawn (a draw's arrays stay where they were
    // handed over).
    std::size_t vertices = 0;
    for (const RenderEntry& entry : list)
        if (const MeshPart* part = entry.mesh ? entry.mesh->GetPart(entry.meshPart) : nullptr)
            vertices += part->last >= part->first ? std::size_t(part->last - part->first) + 1 : 0;
    m_StreamPositions.clear();
    m_StreamTexCoords.clear();
    m_StreamColors.clear();
    m_StreamPositions.reserve(vertices * 3);
    m_StreamTexCoords.reserve(vertices * 2);
    m_StreamColors.reserve(vertices * 4);
    m_CheckedPass = nullptr;
    m_ClearCheckedPass = nullptr;

    // Entries that would change no pixel are left out; those around them
    // may then share a stream.
    m_Shown.clear();
    for (std::uint32_t index : order)
        if (!ShowsNothing(list[index]))
            m_Shown.push_back(index);

    for (std::size_t begin = 0; begin < m_Shown.size();)
    {
        const RenderEntry& head = list[m_Shown[begin]];
        std::size_t end = begin + 1;
        if (CanStream(head))
            while (end < m_Shown.size() && Joins(head, list[m_Shown[end]]))
                ++end;
        if (end - begin > 1)
            DrawStream(list, m_Shown, begin, end);
        else
            DrawEntry(head, view);
        begin = end;
    }
}

bool Engine::RenderQueue::ShowsNothing(const RenderEntry& entry)
{
    // A triangle mesh in the entry's colour, alpha 0: with the texel's alpha
    // multiplied in, every fragment has alpha 0, and a pass that discards
    // those leaves colour, depth and stencil as they were.
    if (entry.color.a != 0.0f || !entry.effect || entry.primitiveType != Renderer::PrimitiveTriangles)
        return false;
    const Mesh* mesh = entry.mesh.Get();
    if (!mesh || mesh->GetVertexBuffer() || !mesh->GetColors().empty() ||
        mesh->GetPrimitiveType() != Renderer::PrimitiveTriangles)
        return false;
    return CheckEntryPass(entry, m_ClearCheckedPass, m_ClearCheckedPassDiscards, &PassDiscardsClearFragments);
}

bool Engine::RenderQueue::CanStream(const RenderEntry& entry)
{
    const Mesh* mesh = entry.mesh.Get();
    if (!mesh || mesh->GetVertexBuffer() || !entry.effect || entry.identityView ||
        entry.primitiveType != Renderer::PrimitiveTriangles || mesh->GetPrimitiveType() != Renderer::PrimitiveTriangles)
        return false;
    // Entries with their own blend factors change the effect per entry.
    if (entry.effectOverride && entry.effect.Get() == m_ParticleEffect.Get())
        return false;
    if (!IsAffine(entry.worldMatrix) || !IsAffine(entry.textureMatrix))
        return false;
    if (!mesh->GetNormals().empty() || !mesh->GetSecondNormals().empty())
        return false;

    // Every vertex the part names must have its position, texture
    // coordinates and (when the mesh has them) colour.
    const MeshPart* part = mesh->GetPart(entry.meshPart);
    if (!part || part->first < 0 || part->last < part->first)
        return false;
    const std::size_t positions =
        mesh->GetSecondVertices().empty() ? mesh->GetVertices().size() : mesh->GetSecondVertices().size();
    std::size_t available = std::min(positions, mesh->GetTexCoords().size());
    if (!mesh->GetColors().empty())
        available = std::min(available, mesh->GetColors().size());
    const PoolVector<std::uint32_t>& indices = mesh->GetIndices();
    if (indices.empty())
    {
        if (std::size_t(part->last) >= available)
            return false;
    }
    else
    {
        if (std::size_t(part->last) >= indices.size())
            return false;
        for (std::int32_t i = part->first; i <= part->last; ++i)
            if (indices[std::size_t(i)] >= available)
                return false;
    }

    return CheckEntryPass(entry, m_CheckedPass, m_CheckedPassStreams, &PassStreams);
}

bool Engine::RenderQueue::Joins(const RenderEntry& head, const RenderEntry& entry)
{
    if (entry.effect.Get() != head.effect.Get())
        return false;
    // The texture each would be drawn with: a sprite's own, else the
    // effect's (the same effect, so the same texture).
    const bool headOwn = head.sprite || head.effectOverride;
    const bool entryOwn = entry.sprite || entry.effectOverride;
    if (headOwn != entryOwn || (headOwn && entry.texture.Get() != head.texture.Get()))
        return false;
    return CanStream(entry);
}

void Engine::RenderQueue::AppendToStream(const RenderEntry& entry)
{
    const Mesh& mesh = *entry.mesh;
    const MeshPart& part = *mesh.GetPart(entry.meshPart);
    const PoolVector<Math::Vector3D>& positions =
        mesh.GetSecondVertices().empty() ? mesh.GetVertices() : mesh.GetSecondVertices();
    const PoolVector<TexCoord>& texCoords = mesh.GetTexCoords();
    const PoolVector<Math::Color>& colors = mesh.GetColors();
    const PoolVector<std::uint32_t>& indices = mesh.GetIndices();
    const float* w = entry.worldMatrix.m;
    const float* t = entry.textureMatrix.m;
    const Math::Color& color = entry.color;
    for (std::int32_t i = part.first; i <= part.last; ++i)
    {
        const std::size_t vertex = indices.empty() ? std::size_t(i) : indices[std::size_t(i)];
        const Math::Vector3D& p = positions[vertex];
        m_StreamPositions.push_back(w[0] * p.x + w[4] * p.y + w[8] * p.z + w[12]);
        m_StreamPositions.push_back(w[1] * p.x + w[5] * p.y + w[9] * p.z + w[13]);
        m_StreamPositions.push_back(w[2] * p.x + w[6] * p.y + w[10] * p.z + w[14]);
        const TexCoord& c = texCoords[vertex];
        m_StreamTexCoords.push_back(t[0] * c.u + t[4] * c.v + t[12]);
        m_StreamTexCoords.push_back(t[1] * c.u + t[5] * c.v + t[13]);
        const Math::Color& shade = colors.empty() ? color : colors[vertex];
        m_StreamColors.push_back(shade.r);
        m_StreamColors.push_back(shade.g);
        m_StreamColors.push_back(shade.b);
        m_StreamColors.push_back(shade.a);
    }
}

void Engine::RenderQueue::DrawStream(const PoolVector<RenderEntry>& list, const PoolVector<std::uint32_t>& order,
                                     std::size_t begin, std::size_t end)
{
    Renderer::IRenderer& renderer = *m_Renderer;
    const RenderEntry& head = list[order[begin]];
    const RenderEntry& last = list[order[end - 1]];
    const Core::SmartPointer<Renderer::Effect>& effect = head.effect;
    Core::SmartPointer<Renderer::Technique> technique;
    Core::SmartPointer<Renderer::Pass> pass;
    TechniqueAndPass(effect, technique, pass);

    // As for one entry: the shared effect gets the entries' texture, which is
    // bound, then the effect's states are saved and applied.
    if (head.sprite || head.effectOverride)
        effect->SetTexture(Renderer::Effect::DiffuseTextureSlot, head.texture);
    renderer.SetPrimitiveType(head.primitiveType);
    renderer.SetTexture(0, effect->GetTexture(Renderer::Effect::DiffuseTextureSlot));
    technique->SaveStates(renderer);
    pass->Apply(renderer);

    const std::size_t first = m_StreamPositions.size() / 3;
    for (std::size_t i = begin; i < end; ++i)
        AppendToStream(list[order[i]]);
    const std::size_t count = m_StreamPositions.size() / 3 - first;

    // The fastest change of texture coordinates over the stream's entries.
    float rates[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool ratesKnown = NeedsTexCoordRates(effect->GetTexture(Renderer::Effect::DiffuseTextureSlot).Get());
    if (ratesKnown)
    {
        const Math::Matrix4x4 viewProjection = renderer.GetProjectionMatrix() * renderer.GetViewMatrix();
        const Renderer::Viewport viewport = renderer.GetViewport();
        for (std::size_t i = begin; i < end && ratesKnown; ++i)
        {
            float entryRates[4];
            ratesKnown = TexCoordRates(list[order[i]], viewProjection, viewport, entryRates);
            for (int k = 0; k < 4 && ratesKnown; ++k)
                rates[k] = std::max(rates[k], entryRates[k]);
        }
    }

    renderer.SetVertexArray(m_StreamPositions.data() + first * 3);
    renderer.SetIndexArray32(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetColorArray(m_StreamColors.data() + first * 4);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, m_StreamTexCoords.data() + first * 2);
    renderer.SetPrimitiveType(Renderer::PrimitiveTriangles);
    renderer.SetWorldMatrix(Math::Matrix4x4());
    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetTexCoordRates(ratesKnown ? rates : nullptr);
    renderer.DrawPrimitives(int(count));
    renderer.SetTexCoordRates(nullptr);

    // What drawing them one by one leaves behind.
    renderer.SetColor(last.color);
    renderer.SetWorldMatrix(last.worldMatrix);
    renderer.SetTextureMatrix(0, last.textureMatrix);
    renderer.SetVertexArray(nullptr);
    renderer.SetColorArray(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);

    technique->RestoreStates(renderer);
    renderer.SetTexture(0, Core::SmartPointer<Renderer::ITexture>());
}

void Engine::RenderQueue::DrawEntry(const RenderEntry& entry, const Math::Matrix4x4& view)
{
    Renderer::IRenderer& renderer = *m_Renderer;

    Core::SmartPointer<Renderer::Effect> effect = entry.effect;
    if (entry.primitiveType == Renderer::PrimitiveLines)
        effect = m_LinesEffect;
    else if (entry.primitiveType == Renderer::PrimitivePoints)
        effect = m_PointsEffect;
    Core::SmartPointer<Renderer::Technique> technique;
    Core::SmartPointer<Renderer::Pass> pass;
    TechniqueAndPass(effect, technique, pass);
    // An entry without an effect to draw with is skipped.
    if (!pass)
        return;

    if (entry.identityView)
        renderer.SetViewMatrix(Math::Matrix4x4());
    // The shared sprite and particle effects get this entry's texture.
    if ((entry.sprite || entry.effectOverride) && entry.effect)
        entry.effect->SetTexture(Renderer::Effect::DiffuseTextureSlot, entry.texture);

    renderer.SetPrimitiveType(entry.primitiveType);
    renderer.SetTexture(0, effect->GetTexture(Renderer::Effect::DiffuseTextureSlot));
    if (entry.effectOverride && effect.Get() == m_ParticleEffect.Get())
    {
        m_ParticleEffect->sourceFactor = entry.sourceBlend;
        m_ParticleEffect->destinationFactor = entry.destinationBlend;
        m_ParticleEffect->UpdateStates();
    }
    technique->SaveStates(renderer);
    pass->Apply(renderer);

    if (entry.mesh && entry.mesh->GetVertexBuffer())
    {
        entry.mesh->BindBuffers(renderer);
        renderer.SetColor(entry.color);
        renderer.SetWorldMatrix(entry.worldMatrix);
        renderer.SetTextureMatrix(0, entry.textureMatrix);
        entry.mesh->DrawPartBuffered(renderer, entry.meshPart);
        entry.mesh->UnbindBuffers(renderer);
    }
    else if (entry.mesh)
    {
        entry.mesh->SetupArrays(renderer);
        renderer.SetColor(entry.color);
        renderer.SetWorldMatrix(entry.worldMatrix);
        renderer.SetTextureMatrix(0, entry.textureMatrix);
        float rates[4];
        const bool ratesKnown = entry.primitiveType == Renderer::PrimitiveTriangles && IsAffine(entry.worldMatrix) &&
                                IsAffine(entry.textureMatrix) &&
                                NeedsTexCoordRates(effect->GetTexture(Renderer::Effect::DiffuseTextureSlot).Get()) &&
                                TexCoordRates(entry, renderer.GetProjectionMatrix() * renderer.GetViewMatrix(),
                                              renderer.GetViewport(), rates);
        renderer.SetTexCoordRates(ratesKnown ? rates : nullptr);
        entry.mesh->DrawPart(renderer, entry.meshPart);
        renderer.SetTexCoordRates(nullptr);
        entry.mesh->ResetArrays(renderer);
    }
    else
    {
        renderer.SetWorldMatrix(entry.worldMatrix);
        renderer.SetVertexArray(entry.vertexArray);
        renderer.SetColor(entry.color);
        renderer.DrawPrimitives(entry.elementCount);
        renderer.SetVertexArray(nullptr);
        renderer.SetColorArray(nullptr);
    }

    technique->RestoreStates(renderer);
    renderer.SetTexture(0, Core::SmartPointer<Renderer::ITexture>());
    if (entry.identityView)
        renderer.SetViewMatrix(view);
}

void Engine::RenderQueue::DrawScreenSpace()
{
    Renderer::IRenderer& renderer = *m_Renderer;
    const Renderer::DisplayMode mode = renderer.GetDisplayMode();
    const float width = DisplaySize(mode.width);
    const float height = DisplaySize(mode.height);

    const Renderer::ScissorState scissor = FetchScissor(renderer);
    const Renderer::Viewport viewport = renderer.GetViewport();
    CoverDisplay(renderer, std::int32_t(mode.width), std::int32_t(mode.height));
    SortByDepth(m_ScreenSpace);

    // A 45 degree field of view seen from H / (2 tan 22.5°) shows exactly W by
    // H units of the plane z = 0: one unit per pixel, origin at the centre.
    const Math::Matrix4x4 view = renderer.GetViewMatrix();
    const Math::Matrix4x4 projection = renderer.GetProjectionMatrix();
    renderer.SetProjectionMatrix(Math::Matrix4x4::Perspective(45.0f, width / height, 1.0f, 10000.0f));
    const double distance = double(height) / (2.0 * std::tan(0.39269908169872414));
    renderer.SetViewMatrix(Math::Matrix4x4::Translation(0.0f, 0.0f, -float(distance)));

    DrawEntries(m_ScreenSpace, m_Order);

    renderer.SetViewMatrix(view);
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewport(viewport);
    renderer.SetScissorState(scissor);
}

void Engine::RenderQueue::AddBackground(TextRenderContext context)
{
    if (!context.texture)
        return;
    context.effect = m_ScreenObjectEffect;
    m_Backgrounds.push_back(context);
}

void Engine::RenderQueue::AddScreenObject(const Core::SmartPointer<ScreenObject>& object)
{
    if (object && object->IsDrawable())
        m_ScreenObjects.push_back(object);
}

void Engine::RenderQueue::ClearScreenObjects()
{
    m_ScreenObjects.clear();
}

void Engine::RenderQueue::DrawScreenObject(ScreenObject& object, std::int32_t primitiveType)
{
    Renderer::IRenderer& renderer = *m_Renderer;
    renderer.SetWorldMatrix(*object.GetTransformation());
    renderer.SetTextureMatrix(0, *object.GetTextureMatrix());
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetVertexArray(object.GetVertices());
    renderer.SetIndexArray16(object.GetIndices());
    renderer.SetTextureCoordinateArray(0, object.GetTexCoords());
    renderer.SetColor(object.GetColor());
    renderer.SetPrimitiveType(primitiveType);
    const std::int32_t count = object.GetIndexCount();
    if (count > 0)
        renderer.DrawIndexRange(0, count - 1);
    renderer.SetColorArray(nullptr);
    renderer.SetSecondaryColorArray(nullptr);
    renderer.SetNormalArray(nullptr);
    renderer.SetVertexArray(nullptr);
    renderer.SetIndexArray16(nullptr);
    renderer.SetTextureCoordinateArray(0, nullptr);
}

void Engine::RenderQueue::DrawBackgrounds()
{
    if (!m_Renderer || m_Backgrounds.empty())
        return;
    Renderer::IRenderer& renderer = *m_Renderer;

    // A background whose corners are the viewport's rectangle in pixels fills
    // the viewport exactly.
    const Renderer::Viewport viewport = renderer.GetViewport();
    const Math::Matrix4x4 view = renderer.GetViewMatrix();
    renderer.SetViewMatrix(Math::Matrix4x4());
    const Math::Matrix4x4 projection = renderer.GetProjectionMatrix();
    renderer.SetProjectionMatrix(Math::Matrix4x4::Orthographic(float(viewport.x), float(viewport.x + viewport.width),
                                                               float(viewport.y),
                                                               float(viewport.y + viewport.height)));

    // Runs of backgrounds sharing texture, technique and pass are bound,
    // saved and restored once.
    struct Binding
    {
        Core::SmartPointer<Renderer::ITexture> texture;
        Core::SmartPointer<Renderer::Technique> technique;
        Core::SmartPointer<Renderer::Pass> pass;
    };
    auto bindingOf = [](TextRenderContext& background)
    {
        Binding binding;
        binding.texture = background.GetTexture();
        TechniqueAndPass(background.GetEffect(), binding.technique, binding.pass);
        return binding;
    };
    Binding previous;
    Binding current = bindingOf(m_Backgrounds[0]);
    for (std::size_t i = 0; i < m_Backgrounds.size(); ++i)
    {
        const Binding next = i + 1 < m_Backgrounds.size() ? bindingOf(m_Backgrounds[i + 1]) : Binding();
        if (current.texture && current.texture.Get() != previous.texture.Get())
            renderer.SetTexture(0, current.texture);
        if (current.technique && current.technique.Get() != previous.technique.Get())
            current.technique->SaveStates(renderer);
        if (current.pass && current.pass.Get() != previous.pass.Get())
            current.pass->Apply(renderer);
        DrawScreenObject(m_Backgrounds[i], Renderer::PrimitiveTriangles);
        if (current.technique && current.technique.Get() != next.technique.Get())
            current.technique->RestoreStates(renderer);
        if (current.texture && current.texture.Get() != next.texture.Get())
            renderer.SetTexture(0, Core::SmartPointer<Renderer::ITexture>());
        previous = current;
        current = next;
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(view);
}

void Engine::RenderQueue::RenderHUD()
{
    if (!m_Renderer)
    {
        m_ScreenObjects.clear();
        return;
    }
    Renderer::IRenderer& renderer = *m_Renderer;

    m_DepthKeys.clear();
    for (std::size_t i = 0; i < m_ScreenObjects.size(); ++i)
        m_DepthKeys.push_back(DepthKey{OrderedBits(m_ScreenObjects[i]->GetDepth()), std::uint32_t(i)});
    RadixSort(m_DepthKeys, m_DepthScratch, [](const DepthKey& key) { return key.depth; });
    m_SortedObjects.clear();
    for (const DepthKey& key : m_DepthKeys)
        m_SortedObjects.push_back(m_ScreenObjects[key.index]);
    m_ScreenObjects.swap(m_SortedObjects);
    m_SortedObjects.clear();

    // One unit is one pixel, origin at the bottom left of the display.
    const Renderer::DisplayMode mode = renderer.GetDisplayMode();
    const Renderer::ScissorState scissor = FetchScissor(renderer);
    const Renderer::Viewport viewport = renderer.GetViewport();
    CoverDisplay(renderer, std::int32_t(mode.width), std::int32_t(mode.height));
    const Math::Matrix4x4 view = renderer.GetViewMatrix();
    renderer.SetViewMatrix(Math::Matrix4x4());
    const Math::Matrix4x4 projection = renderer.GetProjectionMatrix();
    renderer.SetProjectionMatrix(
        Math::Matrix4x4::Orthographic(0.0f, DisplaySize(mode.width), 0.0f, DisplaySize(mode.height)));

    // Every object is bound, saved and restored on its own.
    for (const Core::SmartPointer<ScreenObject>& object : m_ScreenObjects)
    {
        object->BeforeDraw();
        Core::SmartPointer<Renderer::ITexture> texture = object->GetTexture();
        if (texture)
            renderer.SetTexture(0, texture);
        Core::SmartPointer<Renderer::Technique> technique;
        Core::SmartPointer<Renderer::Pass> pass;
        TechniqueAndPass(object->GetEffect(), technique, pass);
        if (technique)
            technique->SaveStates(renderer);
        if (pass)
            pass->Apply(renderer);
        DrawScreenObject(*object, object->GetPrimitiveKind());
        if (technique)
            technique->RestoreStates(renderer);
        if (texture)
            renderer.SetTexture(0, Core::SmartPointer<Renderer::ITexture>());
    }

    renderer.SetTextureMatrix(0, Math::Matrix4x4());
    renderer.SetProjectionMatrix(projection);
    renderer.SetViewMatrix(view);
    renderer.SetViewport(viewport);
    renderer.SetScissorState(scissor);
    m_ScreenObjects.clear();
}
