#pragma once
// The level content as data: one row per object, in creation order, of one
// of three families (sprite, text, sound). Each content unit holds its
// layer's rows as constexpr arrays; one creator per family walks them (see
// Duskvale_ContentCreators.h). The types include nothing of the engine, so a
// program can read every table without linking the game.

#include <cstddef>
#include <cstdint>

namespace Duskvale
{

struct ContentPoint
{
    float x;
    float y;
};

struct ContentColor
{
    float red;
    float green;
    float blue;
    float alpha;
};

// Frames per animation a row can hold; the largest sheet of the game has 12.
constexpr std::size_t MaxAnimationFrames = 16;

// One animation: the sheet "\Resources\Animations\<sheet>.png" cut into
// columns x rows frames, with one delay in seconds per frame.
struct AnimationRow
{
    const char* sheet;
    std::int32_t columns;
    std::int32_t rows;
    std::size_t delayCount;
    float delays[MaxAnimationFrames];
};

// columns x rows frames, each shown for delay seconds.
constexpr AnimationRow Animation(const char* sheet, std::int32_t columns, std::int32_t rows, float delay)
{
    AnimationRow row{sheet, columns, rows, std::size_t(columns * rows), {}};
    for (std::size_t i = 0; i < row.delayCount && i < MaxAnimationFrames; ++i)
        row.delays[i] = delay;
    return row;
}

// As Animation, but the first frame is shown for firstDelay seconds.
constexpr AnimationRow AnimationFirstHeld(const char* sheet, std::int32_t columns, std::int32_t rows, float firstDelay,
                                          float delay)
{
    AnimationRow row = Animation(sheet, columns, rows, delay);
    row.delays[0] = firstDelay;
    return row;
}

// An object's animation list, in index order.
struct AnimationList
{
    const AnimationRow* rows;
    std::size_t count;
};

template <std::size_t N>
constexpr AnimationList ListOf(const AnimationRow (&rows)[N])
{
    return AnimationList{rows, N};
}

// The classes a sprite row can construct, all built from an animation list.
enum class SpriteClass : std::uint8_t
{
    Sprite,
    PlayerBehavior,
    LadyBehavior,
    GUIElement,
    GUIMainMenu,
    GUIPauseMenu,
    GUIOptionsMenu,
    GUICaptionTrigger,
    GameCameraTrigger,
    BGMTrigger,
    SoundTrigger,
    CheckPointTrigger,
    MovingPlatform,
    HeavyBlock,
    FloatBlock,
    FallingSpike,
    FallingSpikeTrigger,
};

enum class TextClass : std::uint8_t
{
    Text,
    GUICaption,
};

struct SpriteRow
{
    const char* name;
    SpriteClass objectClass;
    AnimationList animations;
    ContentPoint position;
    float zOrder;
    bool visible;
    float opacity;
    ContentPoint scale;
    std::int32_t actor;
    // Collision block: none, or a collision object of this type and
    // update-on-idle flag.
    bool hasCollision;
    std::uint8_t collisionType;
    bool updateOnIdle;
    // Physics block: none, or a rigid body of this mass, with or without the
    // game's gravity force.
    bool hasBody;
    float mass;
    bool gravity;
    std::uint32_t startAnimation;
    // Values most rows leave at the recipe's defaults.
    float rotation;
    float thickness;
    bool play;
    bool loop;
    bool flipHorizontal;
    bool flipVertical;
    // The centre that the object turns and scales about; rarely moved.
    ContentPoint center = ContentPoint{0.0f, 0.0f};

    // The optional columns, each returning the changed row.
    constexpr SpriteRow At(float x, float y) const
    {
        SpriteRow row = *this;
        row.position = ContentPoint{x, y};
        return row;
    }
    constexpr SpriteRow Scale(float sx, float sy) const
    {
        SpriteRow row = *this;
        row.scale = ContentPoint{sx, sy};
        return row;
    }
    constexpr SpriteRow Collision(std::uint8_t type, bool idle) const
    {
        SpriteRow row = *this;
        row.hasCollision = true;
        row.collisionType = type;
        row.updateOnIdle = idle;
        return row;
    }
    constexpr SpriteRow Body(float bodyMass, bool withGravity) const
    {
        SpriteRow row = *this;
        row.hasBody = true;
        row.mass = bodyMass;
        row.gravity = withGravity;
        return row;
    }
    constexpr SpriteRow WithoutCollision() const
    {
        SpriteRow row = *this;
        row.hasCollision = false;
        return row;
    }
    constexpr SpriteRow ZOrder(float z) const
    {
        SpriteRow row = *this;
        row.zOrder = z;
        return row;
    }
    // Made invisible (a trigger zone, a menu until it opens).
    constexpr SpriteRow Hidden() const
    {
        SpriteRow row = *this;
        row.visible = false;
        return row;
    }
    constexpr SpriteRow Opacity(float value) const
    {
        SpriteRow row = *this;
        row.opacity = value;
        return row;
    }
    constexpr SpriteRow StartAnimation(std::uint32_t index) const
    {
        SpriteRow row = *this;
        row.startAnimation = index;
        return row;
    }
    constexpr SpriteRow Rotation(float degrees) const
    {
        SpriteRow row = *this;
        row.rotation = degrees;
        return row;
    }
    // A collision object whose skin is other than 4 units thick.
    constexpr SpriteRow Thickness(float units) const
    {
        SpriteRow row = *this;
        row.thickness = units;
        return row;
    }
    // Shown on its first frame: not playing, not looping.
    constexpr SpriteRow Still() const
    {
        SpriteRow row = *this;
        row.play = false;
        row.loop = false;
        return row;
    }
    constexpr SpriteRow Center(float x, float y) const
    {
        SpriteRow row = *this;
        row.center = ContentPoint{x, y};
        return row;
    }
    constexpr SpriteRow Flip(bool horizontal, bool vertical) const
    {
        SpriteRow row = *this;
        row.flipHorizontal = horizontal;
        row.flipVertical = vertical;
        return row;
    }
};

// The index of a sprite's collision actor in the factory's table.
struct ActorIndex
{
    std::int32_t index;
};

// A sprite row with the usual values: z-order 0, visible, opacity 1, scale
// (1, 1), no collision, no body, start animation 0, rotation 0, thickness 4,
// playing and looping, no flips.
constexpr SpriteRow Sprite(const char* name, SpriteClass objectClass, AnimationList animations, ContentPoint position,
                           ActorIndex actor)
{
    return SpriteRow{name,        objectClass, animations, position, 0.0f,  true, 1.0f,  ContentPoint{1.0f, 1.0f},
                     actor.index, false,       0,          false,    false, 0.0f, false, 0,
                     0.0f,        4.0f,        true,       true,     false, false};
}
// The same with its z-order, visibility and opacity given in place.
constexpr SpriteRow Sprite(const char* name, SpriteClass objectClass, AnimationList animations, ContentPoint position,
                           float zOrder, bool visible, float opacity, std::int32_t actor)
{
    SpriteRow row = Sprite(name, objectClass, animations, position, ActorIndex{actor}).ZOrder(zOrder).Opacity(opacity);
    row.visible = visible;
    return row;
}

struct TextRow
{
    TextClass objectClass;
    const char* name;
    const char* text;
    // The font's folder and file name under "\Resources\Fonts".
    const char* font;
    ContentPoint position;
    float zOrder;
    bool visible;
    float opacity;
    bool hasColor;
    ContentColor color;

    constexpr TextRow At(float x, float y) const
    {
        TextRow row = *this;
        row.position = ContentPoint{x, y};
        return row;
    }
    constexpr TextRow Color(float r, float g, float b, float a) const
    {
        TextRow row = *this;
        row.hasColor = true;
        row.color = ContentColor{r, g, b, a};
        return row;
    }
    constexpr TextRow ZOrder(float z) const
    {
        TextRow row = *this;
        row.zOrder = z;
        return row;
    }
    constexpr TextRow Hidden() const
    {
        TextRow row = *this;
        row.visible = false;
        return row;
    }
    constexpr TextRow Opacity(float value) const
    {
        TextRow row = *this;
        row.opacity = value;
        return row;
    }
};

// A text row with the usual values: z-order 0, visible, opacity 1, the
// font's own colour.
constexpr TextRow Text(TextClass objectClass, const char* name, const char* text, const char* font,
                       ContentPoint position)
{
    return TextRow{objectClass, name, text, font, position, 0.0f, true, 1.0f, false, ContentColor{1, 1, 1, 1}};
}

struct SoundRow
{
    const char* name;
    // The bare file name under "\Resources\Sounds".
    const char* file;
    std::int32_t mode;
    float intensity;
    bool looping;
    float loopPoint;
    bool forceStatic;
    float volume;
    float pitch;
    ContentPoint position;
};

// A sound as every world layer makes it: listener-relative, intensity 10, no
// looping, volume and pitch 1.
constexpr SoundRow ListenerSound(const char* name, const char* file, float x, float y)
{
    return SoundRow{name, file, 0, 10, false, 0, false, 1, 1, ContentPoint{x, y}};
}

enum class RowFamily : std::uint8_t
{
    Sprite,
    Text,
    Sound,
};

// One object of a layer's roster, of any family.
struct ContentRow
{
    RowFamily family;
    union
    {
        SpriteRow sprite;
        TextRow text;
        SoundRow sound;
    };

    constexpr ContentRow(const SpriteRow& row) : family(RowFamily::Sprite), sprite(row) {}
    constexpr ContentRow(const TextRow& row) : family(RowFamily::Text), text(row) {}
    constexpr ContentRow(const SoundRow& row) : family(RowFamily::Sound), sound(row) {}
};

// The three forms of the recipe. The later levels' units centre a body row
// once more, right before its rigid body is made; the last two levels' units
// do that too and make the HUD flag an object's last step before its add, so
// a body and a text's colour come before it. Otherwise the steps are the same.
enum class RecipeForm : std::uint8_t
{
    Plain,
    RecenteredBody,
    HudFlagLast,
};

// One layer's roster, the recipe form its unit builds it by and the unit's
// name, which tags the unit's allocations (null: untagged).
struct LayerRows
{
    const ContentRow* rows;
    std::size_t count;
    RecipeForm form;
    const char* unit;
};

template <std::size_t N>
constexpr LayerRows RowsOf(const ContentRow (&rows)[N], RecipeForm form = RecipeForm::Plain,
                           const char* unit = nullptr)
{
    return LayerRows{rows, N, form, unit};
}

// The index of a roster's first sprite row of that name; a unit reads
// the slot of an object that the level builders need back this way.
constexpr bool SameName(const char* a, const char* b)
{
    while (*a != '\0' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == *b;
}
template <std::size_t N>
constexpr std::size_t SpriteRowIndex(const ContentRow (&rows)[N], const char* name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].family == RowFamily::Sprite && SameName(rows[i].sprite.name, name))
            return i;
    return N;
}

// Every layer roster linked into the program enters one list, so checks
// over all content find later units by themselves. The list head is
// constant-initialised: any order of static initialisation is safe.
class ContentTable
{
public:
    ContentTable(std::uint32_t kind, std::uint32_t layer, const LayerRows& rows);
    ContentTable(const ContentTable&) = delete;
    ContentTable& operator=(const ContentTable&) = delete;

    static const ContentTable* First();
    const ContentTable* Next() const { return m_Next; }

    const std::uint32_t kind;
    const std::uint32_t layer;
    const LayerRows rows;

private:
    const ContentTable* m_Next;
};

} // namespace Duskvale
