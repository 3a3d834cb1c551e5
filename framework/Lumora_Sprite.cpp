/*
 * Implements the framework sprite as a game object that owns one engine sprite under its scene
 * node and passes animation controls, colour, flips and the screen-space flag on to it. Every
 * forwarding method does nothing while no engine sprite is attached. Save and Load handle the same
 * fields in the same fixed order, and Load rebuilds the engine sprite before it restores playback
 * state onto it. Each Tick hands the engine sprite's animation, frame and flips to the moving
 * collision object and then updates the line and circle objects that show its shapes. Those
 * objects are added to the sprite's layer and reused from one frame to the next until they are
 * hidden.
 */
#include "Lumora_Sprite.h"

#include <algorithm>

#include "Collision_DynamicObject.h"
#include "Collision_Engine.h"
#include "Core_File.h"
#include "Engine_RenderingApplication.h"
#include "Lumora_Camera.h"
#include "Lumora_Circle.h"
#include "Lumora_Engines.h"
#include "Lumora_GameObjectClone.h"
#include "Lumora_Layer.h"
#include "Lumora_Line.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_ResourcePaths.h"
#include "Lumora_Viewport.h"
#include "Math_BoundingBox.h"
#include "Math_Frustum.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Sprite, "Lumora::Sprite")

namespace Lumora
{
namespace
{
// Display objects are drawn just in front of the sprite they belong to.
const float DisplayZOffset = 0.1f;

const Math::Color Black(0.0f, 0.0f, 0.0f, 1.0f);

// Each boolean goes to the stream as a single byte of 1 or 0, and ReadByte reads any nonzero byte
// back as true.
void WriteByte(Core::File& file, bool value)
{
    file.WriteValue<std::uint8_t>(value ? 1 : 0);
}

bool ReadByte(Core::File& file)
{
    std::uint8_t value = 0;
    file.ReadValue(value);
    return value != 0;
}
} // namespace

Sprite::Sprite()
    : m_CollisionActorIndex(-1), m_LinesInUse(0), m_CirclesInUse(0), m_CollisionDataVisible(0),
      m_BoundingRectangleVisible(0), m_CollisionDataColor(Black), m_BoundingRectangleColor(Black)
{
}

Sprite::Sprite(const SpriteAnimationList& animations) : Sprite()
{
    Engine::SpriteAnimationVector engineAnimations;
    engineAnimations.reserve(animations.size());
    // Null entries are skipped, so engine animation indices count only the non-null animations: in
    // a list {a, null, b}, b gets index 1.
    for (const Core::SmartPointer<SpriteAnimation>& animation : animations)
        if (animation)
            engineAnimations.push_back(animation->GetEngineAnimation());
    AttachEngineSprite(LUMORA_NEW Engine::Sprite(engineAnimations));
}

// The in-use counts start at 0 because the display lists are not copied. The copy builds its own
// display objects in a later Tick if a switch is on and it has a moving collision object.
Sprite::Sprite(const Sprite& other)
    : GameObject(other), m_CollisionActorIndex(other.m_CollisionActorIndex), m_LinesInUse(0), m_CirclesInUse(0),
      m_CollisionDataVisible(other.m_CollisionDataVisible),
      m_BoundingRectangleVisible(other.m_BoundingRectangleVisible), m_CollisionDataColor(other.m_CollisionDataColor),
      m_BoundingRectangleColor(other.m_BoundingRectangleColor)
{
    // Cloning leaves the source's engine sprite under the source's node, and the copy attaches its
    // clone under its own node.
    if (other.m_Sprite)
        AttachEngineSprite(static_cast<Engine::Sprite*>(other.m_Sprite->Clone()));
    // Runs last, so the hook sees a fully built copy that already has its engine sprite attached.
    RunCloneHook(*this, const_cast<Sprite&>(other));
}

Sprite::~Sprite()
{
}

void Sprite::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Sprite");
}

Core::Object* Sprite::Clone() const
{
    return LUMORA_NEW Sprite(*this);
}

void Sprite::AttachEngineSprite(const Core::SmartPointer<Engine::Sprite>& sprite)
{
    // The old engine sprite is detached first so it is not left under the node. Passing null only
    // detaches.
    if (m_Sprite)
        GetSceneNode()->RemoveChild(m_Sprite.Get());
    m_Sprite = sprite;
    if (m_Sprite)
        GetSceneNode()->AddChild(m_Sprite.Get());
}

// ---------------------------------------------------------------------------
// Streams

void Sprite::Save(Core::File* file)
{
    // Base fields come first, and Load reads them at the same point. Any field added here needs a
    // matching read at the same position in Load.
    GameObject::Save(file);
    Engine::SpriteAnimationVector animations;
    // Without an engine sprite, an empty animation vector is written and the playback fields fall
    // back to false, a speed of 0 and index 0.
    if (m_Sprite)
        for (std::uint32_t i = 0; i < m_Sprite->GetAnimationsCount(); ++i)
            animations.push_back(m_Sprite->GetAnimation(i));
    Core::StreamWriteObjectVector(*file, animations);

    WriteByte(*file, GetFlipHorizontal());
    WriteByte(*file, GetFlipVertical());
    WriteByte(*file, m_Sprite && m_Sprite->GetLoop());
    file->WriteValue<float>(m_Sprite ? m_Sprite->GetAnimationSpeed() : 0.0f);
    WriteByte(*file, m_Sprite && m_Sprite->IsPaused());
    WriteByte(*file, m_Sprite && m_Sprite->IsPlaying());
    // Indices are written as signed 32-bit values, and Load casts them back to unsigned before
    // comparing.
    file->WriteValue<std::int32_t>(std::int32_t(GetCurrentAnimationIndex()));
    file->WriteValue<std::int32_t>(std::int32_t(GetCurrentFrameIndex()));
    WriteByte(*file, IsHUDObject());

    file->WriteValue<std::int32_t>(m_CollisionActorIndex);
    WriteByte(*file, m_CollisionDataVisible != 0);
    WriteByte(*file, m_BoundingRectangleVisible != 0);
    file->WriteValue<std::int32_t>(m_LinesInUse);
    file->WriteValue<std::int32_t>(m_CirclesInUse);
    *file << m_CollisionDataColor;
    Core::StreamWriteObjectVector(*file, m_CollisionDataCircles);
    Core::StreamWriteObjectVector(*file, m_CollisionDataLines);
}

void Sprite::Load(Core::File* file)
{
    GameObject::Load(file);

    // Every animation read next loads its sheet from the game's animations
    // folder, wherever it was loaded from when saved.
    if (Engine::RenderingApplication* application = Engine::GetRenderingApplication())
        application->SetAnimationImageDirectory(GetGameDirectory() + "\\Resources\\Animations");
    // The engine sprite is rebuilt from the loaded animations and replaces any existing one. This
    // must happen before the setters below, because each of them does nothing without an engine
    // sprite.
    Engine::SpriteAnimationVector animations;
    Core::StreamReadObjectVector(*file, animations);
    AttachEngineSprite(LUMORA_NEW Engine::Sprite(animations));
    // Sets the visibility read by the base Load once more, now that the new engine sprite hangs
    // under the node.
    SetVisible(GetVisible());

    // Every field is read in Save's order before any of them is applied.
    const bool flipHorizontal = ReadByte(*file);
    const bool flipVertical = ReadByte(*file);
    const bool loop = ReadByte(*file);
    float speed = 0.0f;
    file->ReadValue(speed);
    const bool paused = ReadByte(*file);
    const bool playing = ReadByte(*file);
    std::int32_t animation = 0;
    std::int32_t frame = 0;
    file->ReadValue(animation);
    file->ReadValue(frame);
    const bool hud = ReadByte(*file);

    SetFlipHorizontal(flipHorizontal);
    SetFlipVertical(flipVertical);
    SetLoop(loop);
    SetAnimationSpeed(speed);
    // Playing takes precedence over paused, and with neither flag set, Play(false) leaves the
    // sprite stopped. For example, playing 0 and paused 1 calls Pause.
    if (playing)
        Play(true);
    else if (paused)
        Pause();
    else
        Play(false);
    // Forced, so that the animation starts over at the frame that was saved.
    if (std::uint32_t(animation) != GetCurrentAnimationIndex())
        m_Sprite->SetCurrentAnimationIndex(std::uint32_t(animation), true);
    // The frame is compared only after the saved animation has been restored, so it is checked
    // against that animation's current frame.
    if (std::uint32_t(frame) != GetCurrentFrameIndex())
        m_Sprite->SetCurrentFrameIndex(std::uint32_t(frame), true);
    SetHUDObject(hud);

    // The actor index is read before the collision setup below, which uses it to pick the actor
    // from the collision assets.
    file->ReadValue(m_CollisionActorIndex);
    // The game object's part has made this sprite the collision object's
    // owner again; the actor its shapes come from is not saved with it.
    if (Collision2D::DynamicObject* moving = GetCollisionObject())
    {
        const CollisionAssetList* assets = Engines::GetCollisionAssets();
        // An index of -1, or one at or past the end of the assets, adds no collision data. For
        // example, index 3 with 3 assets is skipped.
        if (assets && m_CollisionActorIndex >= 0 && std::size_t(m_CollisionActorIndex) < assets->size())
            moving->AddCollisionData((*assets)[std::size_t(m_CollisionActorIndex)],
                                     std::int32_t(GetCurrentAnimationIndex()), std::int32_t(GetCurrentFrameIndex()));
    }

    // Stored as 1 or 0 whatever nonzero byte was read, matching the setters' encoding.
    m_CollisionDataVisible = ReadByte(*file) ? 1 : 0;
    m_BoundingRectangleVisible = ReadByte(*file) ? 1 : 0;
    file->ReadValue(m_LinesInUse);
    file->ReadValue(m_CirclesInUse);
    *file >> m_CollisionDataColor;
    Core::StreamReadObjectVector(*file, m_CollisionDataCircles);
    Core::StreamReadObjectVector(*file, m_CollisionDataLines);
}

// ---------------------------------------------------------------------------
// Network

void Sprite::NetworkSyncSend(NetworkFile* file)
{
    GameObject::NetworkSyncSend(file);
    // An empty name is sent when there is no engine sprite, together with index 0 and frame 0.
    Core::WriteString(*file, m_Sprite ? m_Sprite->GetCurrentAnimationName() : Core::String());
    // Both the name and the index are sent. The receiver applies the name first and then the
    // index, so the index decides when the two disagree.
    file->WriteValue<std::uint32_t>(GetCurrentAnimationIndex());
    file->WriteValue<std::uint32_t>(GetCurrentFrameIndex());
    WriteByte(*file, GetFlipHorizontal());
    WriteByte(*file, GetFlipVertical());
    WriteByte(*file, IsHUDObject());
}

void Sprite::NetworkSyncReceive(NetworkFile* file)
{
    if (m_Sprite)
        m_Sprite->Play(false);
    GameObject::NetworkSyncReceive(file);
    Core::String name;
    Core::ReadString(*file, name);
    std::uint32_t animation = 0;
    std::uint32_t frame = 0;
    file->ReadValue(animation);
    file->ReadValue(frame);
    const bool flipHorizontal = ReadByte(*file);
    const bool flipVertical = ReadByte(*file);
    const bool hud = ReadByte(*file);

    // No forcing is needed here: each setter already skips values that equal the current ones.
    SetCurrentAnimationName(name, false);
    SetCurrentAnimationIndex(animation, false);
    SetCurrentFrameIndex(frame, false);
    SetFlipHorizontal(flipHorizontal);
    SetFlipVertical(flipVertical);
    SetHUDObject(hud);
}

// ---------------------------------------------------------------------------
// Per frame

Collision2D::DynamicObject* Sprite::GetMovingCollisionObject() const
{
    // Only a moving object has collision frames: an id of a tile map or of
    // a removed object gives none.
    return GetAttachedCollisionId() != 0 ? GetCollisionObject() : nullptr;
}

void Sprite::Tick(float dt)
{
    // Only a sprite with a moving collision object updates collision frames and the display. The
    // base Tick runs in every case.
    if (Collision2D::DynamicObject* moving = GetMovingCollisionObject())
    {
        if (m_Sprite)
            moving->SetCurrentCollisionFrame(std::int32_t(m_Sprite->GetCurrentAnimationIndex()),
                                             std::int32_t(m_Sprite->GetCurrentFrameIndex()),
                                             m_Sprite->GetFlipHorizontal(), m_Sprite->GetFlipVertical());
        RefreshCollisionDisplay();
    }
    // Runs after the collision frame is set, so the base step works with shapes that match this
    // frame's picture.
    GameObject::Tick(dt);
}

void Sprite::ApplyColor(float /*dt*/)
{
    if (!m_Sprite)
        return;
    m_Sprite->SetOpacity(GetOpacity());
    m_Sprite->SetModulationColor(GetModulationColor());
}

// ---------------------------------------------------------------------------
// Animation controls

void Sprite::Play(bool play)
{
    if (m_Sprite)
        m_Sprite->Play(play);
}

void Sprite::Pause()
{
    if (m_Sprite)
        m_Sprite->Pause();
}

void Sprite::SetLoop(bool loop)
{
    if (m_Sprite)
        m_Sprite->SetLoop(loop);
}

void Sprite::SetAnimationSpeed(float speed)
{
    // Clamped before it reaches the engine sprite. For example, -2 is stored as 0 and 1.5 passes
    // unchanged.
    if (m_Sprite)
        m_Sprite->SetAnimationSpeed(speed < 0.0f ? 0.0f : speed);
}

void Sprite::SetCurrentAnimationIndex(std::uint32_t index, bool force)
{
    if (m_Sprite && index != m_Sprite->GetCurrentAnimationIndex())
        m_Sprite->SetCurrentAnimationIndex(index, force);
}

void Sprite::SetCurrentAnimationName(const Core::String& name, bool force)
{
    if (m_Sprite && name != m_Sprite->GetCurrentAnimationName())
        m_Sprite->SetCurrentAnimationName(name, force);
}

void Sprite::SetCurrentFrameIndex(std::uint32_t index, bool force)
{
    if (m_Sprite && index != m_Sprite->GetCurrentFrameIndex())
        m_Sprite->SetCurrentFrameIndex(index, force);
}

void Sprite::SetFlipHorizontal(bool flip)
{
    if (m_Sprite && flip != m_Sprite->GetFlipHorizontal())
        m_Sprite->SetFlipHorizontal(flip);
}

void Sprite::SetFlipVertical(bool flip)
{
    if (m_Sprite && flip != m_Sprite->GetFlipVertical())
        m_Sprite->SetFlipVertical(flip);
}

bool Sprite::GetFlipHorizontal() const
{
    return m_Sprite && m_Sprite->GetFlipHorizontal();
}

bool Sprite::GetFlipVertical() const
{
    return m_Sprite && m_Sprite->GetFlipVertical();
}

std::uint32_t Sprite::GetCurrentFrameIndex() const
{
    return m_Sprite ? m_Sprite->GetCurrentFrameIndex() : 0;
}

std::uint32_t Sprite::GetCurrentAnimationIndex() const
{
    return m_Sprite ? m_Sprite->GetCurrentAnimationIndex() : 0;
}

float Sprite::GetFrameDelay(std::uint32_t animationIndex, std::uint32_t frameIndex) const
{
    const Core::SmartPointer<Engine::SpriteAnimation> animation =
        m_Sprite ? m_Sprite->GetAnimation(animationIndex) : nullptr;
    // Without an engine sprite the animation pointer is null and the result is 0.
    return animation ? animation->GetFrame(frameIndex).delay : 0.0f;
}

std::int32_t Sprite::GetFrameWidth(std::uint32_t animationIndex) const
{
    const Core::SmartPointer<Engine::SpriteAnimation> animation =
        m_Sprite ? m_Sprite->GetAnimation(animationIndex) : nullptr;
    return animation ? animation->GetFrameWidth() : 0;
}

std::int32_t Sprite::GetFrameHeight(std::uint32_t animationIndex) const
{
    const Core::SmartPointer<Engine::SpriteAnimation> animation =
        m_Sprite ? m_Sprite->GetAnimation(animationIndex) : nullptr;
    return animation ? animation->GetFrameHeight() : 0;
}

void Sprite::SetHUDObject(bool hud)
{
    if (m_Sprite)
        m_Sprite->SetScreenSpace(hud);
}

bool Sprite::IsHUDObject() const
{
    return m_Sprite && m_Sprite->GetScreenSpace();
}

// ---------------------------------------------------------------------------
// Viewport test

bool Sprite::IsInViewport(const Viewport* viewport) const
{
    // A sprite without an engine sprite counts as outside every viewport.
    if (!viewport || !m_Sprite)
        return false;
    const Camera* camera = viewport->GetCamera();
    if (!camera)
        return false;
    Math::BoundingBox box;
    // The world bounding box of the engine sprite is tested against a frustum that is built for
    // this viewport's size on each call.
    m_Sprite->GetWorldBoundingVolume(box);
    Math::Frustum frustum;
    camera->SetupFrustum(frustum, viewport->GetWidth(), viewport->GetHeight());
    // A box that intersects the frustum counts as inside, so only a box classified as Outside
    // gives false.
    return frustum.ClassifyBox(box) != Math::Outside;
}

// ---------------------------------------------------------------------------
// Collision display

Line* Sprite::GetBoundingRectangleLine(int edge) const
{
    // Any edge outside 0 to 3 gives null instead of indexing past the four-entry array.
    return edge >= 0 && edge < 4 ? m_BoundingRectangleLines[edge].Get() : nullptr;
}

void Sprite::Place(GameObject& display, const Math::Color& color)
{
    // The offset puts the display object just in front of its sprite: a sprite at z order 5 places
    // it at 5.1.
    display.SetZOrder(GetZOrder() + DisplayZOffset);
    display.SetVisible(true);
    display.SetModulationColor(color);
    // Needs a layer, and RefreshCollisionDisplay returns before any call here when GetLayer is
    // null.
    GetLayer()->AddGameObject(&display);
}

void Sprite::RefreshCollisionDisplay()
{
    Collision2D::DynamicObject* moving = GetMovingCollisionObject();
    // The display objects live in the sprite's layer.
    if (m_CollisionActorIndex == -1 || !moving || !GetLayer())
        return;

    if (m_CollisionDataVisible)
    {
        // The world lists are as long as the actor's largest frame; the
        // current frame uses their first entries.
        const std::vector<Math::LineSegment2D*>& segments = moving->GetCurrentLineSegments();
        // For example, 6 world segments for an actor whose line segment list holds 4 gives 4 lines
        // drawn this frame.
        const std::size_t segmentCount = std::min(segments.size(), moving->GetLineSegments().size());
        for (std::size_t i = 0; i < segmentCount; ++i)
        {
            const Math::LineSegment2D& segment = *segments[i];
            // An existing, non-null line is moved, shown and recoloured in place rather than
            // recreated.
            if (i < m_CollisionDataLines.size() && m_CollisionDataLines[i])
            {
                Line& line = *m_CollisionDataLines[i];
                line.SetStartPoint(segment.pointA);
                line.SetEndPoint(segment.pointB);
                line.SetVisible(true);
                line.SetModulationColor(m_CollisionDataColor);
                continue;
            }
            // A missing line is created here and placed in the layer once. Later frames reuse it
            // through the branch above.
            Core::SmartPointer<Line> line(LUMORA_NEW Line(segment.pointA, segment.pointB));
            // A loaded list may hold empty references: a new line takes the slot.
            if (i < m_CollisionDataLines.size())
                m_CollisionDataLines[i] = line;
            else
                m_CollisionDataLines.push_back(line);
            Place(*line, m_CollisionDataColor);
        }
        // Lines beyond this count stay in the list from earlier frames, and the count tells how
        // many belong to the current frame.
        m_LinesInUse = std::int32_t(segmentCount);

        const std::vector<Math::Circle2D*>& circles = moving->GetCurrentCircles();
        // Circles are capped in the same way as segments, by the actor's own circle list.
        const std::size_t circleCount = std::min(circles.size(), moving->GetCircles().size());
        for (std::size_t i = 0; i < circleCount; ++i)
        {
            const Math::Circle2D& shape = *circles[i];
            // An existing circle takes the current radius and centre, which keeps its object in
            // the layer.
            if (i < m_CollisionDataCircles.size() && m_CollisionDataCircles[i])
            {
                Circle& circle = *m_CollisionDataCircles[i];
                circle.SetRadius(shape.radius);
                circle.SetPosition(shape.center);
                circle.SetVisible(true);
                circle.SetModulationColor(m_CollisionDataColor);
                continue;
            }
            // The circle is built with its radius and then moved to the world centre before it is
            // placed.
            Core::SmartPointer<Circle> circle(LUMORA_NEW Circle(shape.radius));
            circle->SetPosition(shape.center);
            if (i < m_CollisionDataCircles.size())
                m_CollisionDataCircles[i] = circle;
            else
                m_CollisionDataCircles.push_back(circle);
            Place(*circle, m_CollisionDataColor);
        }
        m_CirclesInUse = std::int32_t(circleCount);
    }

    if (m_BoundingRectangleVisible)
    {
        // Top, right, bottom, left; y grows upwards.
        const Collision2D::LumRect r = moving->GetCurrentBoundingRectangle();
        // The fifth corner repeats the first, so edge i runs from corners[i] to corners[i + 1] and
        // edge 3 closes bottom-left back to top-left.
        const Math::Vector2D corners[5] = {Math::Vector2D(r.left, r.top), Math::Vector2D(r.right, r.top),
                                           Math::Vector2D(r.right, r.bottom), Math::Vector2D(r.left, r.bottom),
                                           Math::Vector2D(r.left, r.top)};
        for (int edge = 0; edge < 4; ++edge)
        {
            Core::SmartPointer<Line>& line = m_BoundingRectangleLines[edge];
            if (line)
            {
                line->SetStartPoint(corners[edge]);
                line->SetEndPoint(corners[edge + 1]);
                line->SetModulationColor(m_BoundingRectangleColor);
                line->SetVisible(true);
                continue;
            }
            // A line is created and added to the layer only the first time it is shown after being
            // hidden.
            line = LUMORA_NEW Line(corners[edge], corners[edge + 1]);
            Place(*line, m_BoundingRectangleColor);
        }
    }
}

void Sprite::SetVisibleCollisionData(bool visible)
{
    // The flag is set first. Showing creates nothing here, and the next Tick builds the objects.
    m_CollisionDataVisible = visible ? 1 : 0;
    if (visible)
        return;
    // Every display object goes, also those a frame with fewer shapes left
    // unused: nothing would ever update or remove them otherwise.
    for (const Core::SmartPointer<Circle>& circle : m_CollisionDataCircles)
        if (circle)
            circle->Destroy();
    for (const Core::SmartPointer<Line>& line : m_CollisionDataLines)
        if (line)
            line->Destroy();
    // The lists are cleared after the objects are destroyed, so the next showing creates fresh
    // objects instead of touching destroyed ones.
    m_CollisionDataCircles.clear();
    m_CollisionDataLines.clear();
    m_CirclesInUse = 0;
    m_LinesInUse = 0;
}

void Sprite::SetVisibleBoundingRectangle(bool visible)
{
    m_BoundingRectangleVisible = visible ? 1 : 0;
    if (visible)
        return;
    // Each edge line is destroyed and its slot emptied.
    for (Core::SmartPointer<Line>& line : m_BoundingRectangleLines)
    {
        if (line)
            line->Destroy();
        // The empty slot makes GetBoundingRectangleLine return null and lets the next refresh
        // create a new line.
        line.Reset();
    }
}

} // namespace Lumora
