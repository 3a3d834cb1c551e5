#pragma once
// Sits between the scene graph and the renderer. While the scene graph walks
// its tree for one viewport, every drawable hands the queue RenderEntry
// records (Add); the queue sorts them into lists and, when flushed, draws
// them in a fixed order, each with pass 0 of technique 0 of its effect,
// bracketed by the technique's save and restore:
//
//   the viewport's backgrounds; the opaque entries grouped by effect, mesh and
//   part; the blended entries back to front (ascending world z); on the last
//   viewport of the frame, the screen-space entries in a perspective that
//   shows one world unit per pixel at z = 0.
//
// The queue supplies the shared sprite quad and effects. It also keeps the
// GUI's screen objects, drawn once per frame by RenderHUD.
//
// Entries that follow one another in drawing order and would be drawn with
// the same effect and texture (sprites of one sheet, say) are drawn together:
// their vertices are put through their own world and texture matrices into
// one stream of positions, texture coordinates and colours, drawn by one call
// under one save, apply and restore of the effect's states. The pixels are
// those of drawing them one by one, in the same order; what the renderer
// holds afterwards is too (the last entry's world and texture matrices and,
// where the effect does not restore it, its colour). Entries that cannot be
// drawn that way (lines, points, buffers, lighting, generated texture
// coordinates, projective matrices, identity views, their own blend
// factors) are drawn one by one.
//
// An entry that cannot change a pixel is not drawn at all: one whose colour
// has alpha 0 under a pass that discards every fragment of alpha 0 (the
// sprite effect's alpha test), such as a fade box or flash overlay at rest.
// What the renderer holds afterwards is then what the entries drawn leave.
//
// There is one queue, a member of the scene graph; GetRenderQueue returns it.
// Sorts are stable: entries with equal keys keep the order in which they
// were added, so sprites of one layer sharing a z keep their tree order. The
// lists themselves keep the order of addition; the sorts give the order in
// which they are drawn.
#include "Core_Memory.h"
#include "Core_SmartPointer.h"
#include "Engine_Mesh.h"
#include "Engine_RenderEntry.h"
#include "Engine_ScreenObject.h"
#include "Engine_TextRenderContext.h"
#include "Renderer_Effect.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ParticleEffect.h"
#include <cstdint>

namespace Engine
{
    class Camera;

    class RenderQueue
    {
    public:
        // Empty lists, no renderer; makes itself the global render queue;
        // creates the lines, points, sprite, screen-object and particle
        // effects in that order, and the sprite quad.
        RenderQueue();
        RenderQueue(const RenderQueue&) = delete;
        RenderQueue& operator=(const RenderQueue&) = delete;
        // The global pointer is not cleared.
        ~RenderQueue();

        void SetRenderer(Renderer::IRenderer* renderer) { m_Renderer = renderer; }
        Renderer::IRenderer* GetRenderer() const { return m_Renderer; }
        // The camera of the viewport being drawn; the previous one is released.
        void SetCamera(const Core::SmartPointer<Camera>& camera);
        Core::SmartPointer<Camera> GetCamera() const;

        // Sorts a copy of the entry into a list, or drops it: sprite entries
        // get the sprite effect and quad; screen-space entries are kept only
        // during the last viewport; mesh entries go to the opaque list unless
        // their part is flagged blended or their effect is transparent; an
        // entry without mesh is kept only for points and lines; a mesh entry
        // whose part index names no part of its mesh is dropped.
        void Add(const RenderEntry& entry);
        // Draws everything queued for the current viewport.
        void Flush();
        // Empties the opaque, blended and background lists, and the
        // screen-space list during the last viewport only.
        void Clear();

        // Screen objects. A background with a texture is copied into the
        // background list with the screen-object effect; one without is
        // ignored. A screen object is referenced when drawable.
        void AddBackground(TextRenderContext context);
        void AddScreenObject(const Core::SmartPointer<ScreenObject>& object);
        // Draws the screen objects by ascending depth in a pixel projection
        // over the whole display, then empties the list.
        void RenderHUD();
        void ClearScreenObjects();
        // Step 1 of every flush: the backgrounds in an orthographic projection
        // over the current viewport.
        void DrawBackgrounds();

        // Whether the current scene graph is drawing its last viewport.
        static bool IsLastViewport();

        // The lists and shared objects, for inspection.
        const PoolVector<RenderEntry>& GetOpaqueEntries() const { return m_Opaque; }
        const PoolVector<RenderEntry>& GetBlendedEntries() const { return m_Blended; }
        const PoolVector<RenderEntry>& GetScreenSpaceEntries() const { return m_ScreenSpace; }
        const PoolVector<TextRenderContext>& GetBackgrounds() const { return m_Backgrounds; }
        int GetScreenObjectCount() const { return int(m_ScreenObjects.size()); }
        Core::SmartPointer<Renderer::Effect> GetLinesEffect() const { return m_LinesEffect; }
        Core::SmartPointer<Renderer::Effect> GetPointsEffect() const { return m_PointsEffect; }
        Core::SmartPointer<Renderer::Effect> GetSpriteEffect() const { return m_SpriteEffect; }
        Core::SmartPointer<Renderer::Effect> GetScreenObjectEffect() const { return m_ScreenObjectEffect; }
        Core::SmartPointer<Renderer::ParticleEffect> GetParticleEffect() const { return m_ParticleEffect; }
        Core::SmartPointer<Mesh> GetQuadMesh() const { return m_QuadMesh; }

    private:
        // Sort records: the key and the entry's index in its list.
        struct DepthKey
        {
            std::uint32_t depth; // OrderedBits of the depth
            std::uint32_t index;
        };
        struct BatchKey
        {
            std::uintptr_t effect;
            std::uintptr_t mesh;
            std::uint32_t part;
            std::uint32_t index;
        };

        // Fill m_Order with the list's indices in drawing order.
        void SortByDepth(PoolVector<RenderEntry>& list);
        void SortOpaque();
        // Draws the list's entries in the given order of indices.
        void DrawEntries(const PoolVector<RenderEntry>& list, const PoolVector<std::uint32_t>& order);
        void DrawEntry(const RenderEntry& entry, const Math::Matrix4x4& view);
        // Whether drawing the entry would change no pixel: its colour's alpha
        // is 0 and its pass discards every fragment of alpha 0.
        bool ShowsNothing(const RenderEntry& entry);
        // Whether the entry can join a stream at all, and whether it can
        // join one that the head entry started.
        bool CanStream(const RenderEntry& entry);
        bool Joins(const RenderEntry& head, const RenderEntry& entry);
        // Draws the entries order[begin] to order[end - 1] as one stream.
        void DrawStream(const PoolVector<RenderEntry>& list, const PoolVector<std::uint32_t>& order, std::size_t begin,
                        std::size_t end);
        // Appends the entry's vertices to the stream.
        void AppendToStream(const RenderEntry& entry);
        void DrawScreenSpace();
        void DrawScreenObject(ScreenObject& object, std::int32_t primitiveType);

        Renderer::IRenderer* m_Renderer;
        Core::SmartPointer<Camera> m_Camera;
        PoolVector<RenderEntry> m_Opaque;
        PoolVector<RenderEntry> m_ScreenSpace;
        PoolVector<RenderEntry> m_Blended;
        PoolVector<TextRenderContext> m_Backgrounds;
        PoolVector<Core::SmartPointer<ScreenObject>> m_ScreenObjects;
        Core::SmartPointer<Renderer::Effect> m_LinesEffect;
        Core::SmartPointer<Renderer::Effect> m_PointsEffect;
        Core::SmartPointer<Renderer::Effect> m_SpriteEffect;
        Core::SmartPointer<Renderer::Effect> m_ScreenObjectEffect;
        Core::SmartPointer<Renderer::ParticleEffect> m_ParticleEffect;
        Core::SmartPointer<Mesh> m_QuadMesh;

        // Kept between frames so that sorting allocates nothing once grown.
        PoolVector<DepthKey> m_DepthKeys;
        PoolVector<DepthKey> m_DepthScratch;
        PoolVector<BatchKey> m_BatchKeys;
        PoolVector<BatchKey> m_BatchScratch;
        PoolVector<std::uint32_t> m_Order;
        PoolVector<Core::SmartPointer<ScreenObject>> m_SortedObjects;

        // The stream of the entries drawn together: three, two and four
        // floats per vertex. Kept between frames, reset for every list.
        PoolVector<float> m_StreamPositions;
        PoolVector<float> m_StreamTexCoords;
        PoolVector<float> m_StreamColors;
        // The last pass looked at by CanStream and what it found, for one
        // list (its entries keep it alive meanwhile).
        const Renderer::Pass* m_CheckedPass;
        bool m_CheckedPassStreams;
        // The same for ShowsNothing, and the list's entries to draw.
        const Renderer::Pass* m_ClearCheckedPass;
        bool m_ClearCheckedPassDiscards;
        PoolVector<std::uint32_t> m_Shown;
    };

    // The global render queue (a plain pointer, not cleared when it goes).
    RenderQueue* GetRenderQueue();
    // Hands the entry to the global render queue, when there is one.
    void SubmitToRenderQueue(const RenderEntry& entry);
}
