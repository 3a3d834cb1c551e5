/*
 * Prints one layer's roster as a Markdown table. WriteLayerMarkdown walks the linked ContentTable
 * list for a table of the given kind and layer, writes the header and separator rows, then numbers
 * each roster row from 1 and passes it to the writer for its family. Each writer fills the
 * thirteen header columns in order and leaves an empty cell wherever its family has no value, so
 * every line of the table has the same column count.
 */
#include "Duskvale_ContentMarkdown.h"

#include "Duskvale_ContentRows.h"

namespace Duskvale
{

namespace
{

// Indexed by a SpriteClass's underlying value, so its 17 names must follow the enum's order
// exactly. A new enumerator needs its name at the same position here.
const char* const SpriteClassNames[] = {"Lumora::Sprite", "PlayerBehavior",    "LadyBehavior",      "GUIElement",
                                        "GUIMainMenu",    "GUIPauseMenu",      "GUIOptionsMenu",    "GUICaptionTrigger",
                                        "GameCameraTrigger", "BGMTrigger",        "SoundTrigger",      "CheckPointTrigger",
                                        "MovingPlatform",    "HeavyBlock",        "FloatBlock",        "FallingSpike",
                                        "FallingSpikeTrigger"};

void WritePoint(std::ostream& out, const ContentPoint& point)
{
    out << "(" << point.x << ", " << point.y << ")";
}

// Fills the Name through Notes cells of a sprite row; the caller has already written the "#" cell.
void WriteSprite(std::ostream& out, const SpriteRow& row)
{
    out << "\"" << row.name << "\" | `" << SpriteClassNames[std::size_t(row.objectClass)] << "` | ";
    for (std::size_t i = 0; i < row.animations.count; ++i)
    {
        const AnimationRow& animation = row.animations.rows[i];
        // Animations are separated by "; ". One delay is printed per frame, for delayCount frames.
        // For example, Animation("run", 4, 1, 0.1f) gives delayCount 4 and prints "`run` 4 x 1,
        // delays 0.1 0.1 0.1 0.1".
        out << (i ? "; " : "") << "`" << animation.sheet << "` " << animation.columns << " x " << animation.rows
            << ", delays";
        for (std::size_t d = 0; d < animation.delayCount; ++d)
            out << " " << animation.delays[d];
    }
    out << " | ";
    WritePoint(out, row.position);
    out << " | " << row.zOrder << " | " << (row.visible ? "yes" : "no") << " | " << row.opacity << " | ";
    WritePoint(out, row.scale);
    out << " | " << row.actor << " | ";
    // The collision type is a uint8_t and would stream as a character, so it is widened to int.
    if (row.hasCollision)
        out << "type " << int(row.collisionType) << ", idle " << (row.updateOnIdle ? 1 : 0);
    out << " | ";
    if (row.hasBody)
        out << "mass " << row.mass << (row.gravity ? " + gravity" : "");
    // The Notes cell always carries the start animation. The other values appear only when they
    // differ from the Sprite() defaults: thickness 4 (checked only when there is collision),
    // rotation 0, play and loop on, no flips.
    out << " | start animation " << row.startAnimation;
    if (row.hasCollision && row.thickness != 4.0f)
        out << "; thickness " << row.thickness;
    if (row.rotation != 0.0f)
        out << "; rotation " << row.rotation;
    if (!row.play)
        out << "; Play off";
    if (!row.loop)
        out << "; loop off";
    if (row.flipHorizontal)
        out << "; flip horizontal on";
    if (row.flipVertical)
        out << "; flip vertical on";
    out << " |\n";
}

void WriteText(std::ostream& out, const TextRow& row)
{
    out << "\"" << row.name << "\" | `" << (row.objectClass == TextClass::GUICaption ? "GUICaption" : "Lumora::Text")
        << "` | \"";
    // Newlines in the text are written as the two characters \n, so a multi-line caption stays on
    // a single table line.
    for (const char* c = row.text; *c != '\0'; ++c)
        out << (*c == '\n' ? std::string("\\n") : std::string(1, *c));
    out << "\", " << row.font << " | ";
    WritePoint(out, row.position);
    // Text rows have no scale, actor, collision or physics values, so those four cells stay empty
    // and the colour lands in Notes.
    out << " | " << row.zOrder << " | " << (row.visible ? "yes" : "no") << " | " << row.opacity << " |  |  |  |  | ";
    if (row.hasColor)
        out << "colour (" << row.color.red << ", " << row.color.green << ", " << row.color.blue << ", "
            << row.color.alpha << ")";
    out << " |\n";
}

void WriteSound(std::ostream& out, const SoundRow& row)
{
    out << "\"" << row.name << "\" | `Lumora::Sound` | \"" << row.file << "\", mode " << row.mode << ", intensity "
        << row.intensity << ", looping " << (row.looping ? "yes" : "no") << ", loop point " << row.loopPoint
        << ", force-static " << (row.forceStatic ? "yes" : "no") << "; volume " << row.volume << ", pitch "
        << row.pitch << " | ";
    WritePoint(out, row.position);
    // A sound fills only Name, Class, Art and Position. Eight empty cells (Z through Notes) keep
    // the row at thirteen columns.
    out << " |  |  |  |  |  |  |  |  |\n";
}

} // namespace

bool WriteLayerMarkdown(std::ostream& out, std::uint32_t kind, std::uint32_t layer)
{
    // The function returns after the first matching table. If two linked tables share a kind and
    // layer, only the one reached first in the list is printed.
    for (const ContentTable* table = ContentTable::First(); table != nullptr; table = table->Next())
    {
        if (table->kind != kind || table->layer != layer)
            continue;
        out << "| # | Name | Class | Art | Position | Z | Visible | Opacity | Scale | Actor | Collision | Physics | "
               "Notes |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
        for (std::size_t i = 0; i < table->rows.count; ++i)
        {
            out << "| " << (i + 1) << " | ";
            const ContentRow& row = table->rows.rows[i];
            switch (row.family)
            {
            case RowFamily::Sprite:
                WriteSprite(out, row.sprite);
                break;
            case RowFamily::Text:
                WriteText(out, row.text);
                break;
            case RowFamily::Sound:
                WriteSound(out, row.sound);
                break;
            }
        }
        return true;
    }
    return false;
}

} // namespace Duskvale
