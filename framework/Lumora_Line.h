#pragma once
// A game object that shows one line segment: an engine line node under the
// object's own scene node, so the object's transform, visibility, colour and
// opacity apply to it. The layer uses lines to show its static collision
// segments.

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Engine_Lines.h"
#include "Lumora_GameObject.h"
#include "Math_Vector2D.h"

namespace Lumora
{

class Line : public GameObject
{
    LUMORA_DECLARE_CLASS(Line)

public:
    // The segment from start to end in the object's own space (z = 0).
    Line(const Math::Vector2D& start, const Math::Vector2D& end);
    // The game object part copied; the node a clone of the source's (in the
    // default colour until the next ApplyColor).
    Line(const Line& other);
    Line& operator=(const Line&) = delete;
    ~Line() override;

    Core::Object* Clone() const override;
    // The game object's record, then the start and end points.
    void Save(Core::File* file) override;
    // Reads it back and builds a new node from the points, which takes the
    // object's loaded visibility.
    void Load(Core::File* file) override;
    // The node takes the object's opacity and modulation colour.
    void ApplyColor(float dt) override;

    void SetStartPoint(const Math::Vector2D& point);
    Math::Vector2D GetStartPoint() const;
    void SetEndPoint(const Math::Vector2D& point);
    Math::Vector2D GetEndPoint() const;

    // Null only for an object made by the class registry before its Load.
    Engine::Lines* GetLines() const { return m_Lines.Get(); }

protected:
    // The registry's object: a game object without a node.
    Line();

private:
    Core::SmartPointer<Engine::Lines> m_Lines;
};

} // namespace Lumora
