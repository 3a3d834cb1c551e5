#pragma once
// A game object that shows one circle outline: an engine circle node (a
// segment every 5 degrees) under the object's own scene node, so the
// object's transform, visibility, colour and opacity apply to it. The layer
// uses circles to show its static collision circles.

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Engine_Circle.h"
#include "Lumora_GameObject.h"

namespace Lumora
{

class Circle : public GameObject
{
    LUMORA_DECLARE_CLASS(Circle)

public:
    // The outline's angular step, in degrees.
    static const std::int32_t Step = 5;

    explicit Circle(float radius);
    // The game object part and the radius copied; the node a clone of the
    // source's (colour and opacity included).
    Circle(const Circle& other);
    Circle& operator=(const Circle&) = delete;
    ~Circle() override;

    Core::Object* Clone() const override;
    // The game object's record, then the radius.
    void Save(Core::File* file) override;
    // Reads it back and builds a new outline of that radius, which takes the
    // object's loaded visibility.
    void Load(Core::File* file) override;
    // The node takes the object's opacity and modulation colour.
    void ApplyColor(float dt) override;

    float GetRadius() const { return m_Radius; }
    // Stores the radius and rebuilds the outline.
    void SetRadius(float radius);

    // Null only for an object made by the class registry before its Load.
    Engine::Circle* GetCircle() const { return m_Circle.Get(); }

protected:
    // The registry's object: a game object without a node, radius 0.
    Circle();

private:
    Core::SmartPointer<Engine::Circle> m_Circle;
    float m_Radius;
};

} // namespace Lumora
