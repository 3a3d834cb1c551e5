// Line and circle objects, and the layer showing its static collision data
// with them.

#include <gtest/gtest.h>

#include "Collision_Engine.h"
#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "FrameworkTestSupport.h"
#include "Lumora_Circle.h"
#include "Lumora_Layer.h"
#include "Lumora_Line.h"
#include "Math_Vector3D.h"

namespace
{

using Core::SmartPointer;
using FrameworkTest::ScopedEngines;
using Lumora::Circle;
using Lumora::GameObjectList;
using Lumora::Layer;
using Lumora::Line;
using Math::Vector2D;

// The drawable holds one segment and hangs under the object's scene node, so moving and turning
// the node carries the drawn end along: (10, 5) turned by 90 degrees is (-5, 10), and moved by
// (100, 100) it lands at (95, 110).
TEST(LineObject, OneSegmentInTheObjectsSpace)
{
    SmartPointer<Line> line = LUMORA_NEW Line(Vector2D(0, 0), Vector2D(10, 5));
    ASSERT_NE(nullptr, line->GetLines());
    EXPECT_EQ(1, line->GetLines()->GetLineCount());
    EXPECT_EQ(line->GetSceneNode(), static_cast<Engine::Node*>(line->GetLines())->GetParent());
    line->SetPosition(100, 100);
    line->SetRotationAngle(90);
    // The end point is taken in object space, with z set to 0, and passed through the node's full
    // transformation.
    const Math::Vector3D end =
        line->GetSceneNode()->GetTransformation() * Math::Vector3D(line->GetEndPoint().x, line->GetEndPoint().y, 0);
    // The tolerance covers the float sine and cosine of the 90-degree turn, which are not exact.
    EXPECT_NEAR(95.0f, end.x, 1e-4f);
    EXPECT_NEAR(110.0f, end.y, 1e-4f);

    line->SetStartPoint(Vector2D(-1, -2));
    line->SetEndPoint(Vector2D(3, 4));
    EXPECT_EQ(Vector2D(-1, -2), line->GetStartPoint());
    EXPECT_EQ(Vector2D(3, 4), line->GetEndPoint());
    // Setting the end point on the object also updates segment 0 of the drawable, where it reads
    // with z set to 0.
    EXPECT_EQ(Math::Vector3D(3, 4, 0), line->GetLines()->GetEndPoint(0));
}

// Opacity and modulation colour set on the object stay off the drawable until a Tick. The checks
// before and after the Tick show this.
TEST(LineAndCircle, ColourAndOpacityReachTheNodeAtTheNextApplyColor)
{
    SmartPointer<Line> line = LUMORA_NEW Line(Vector2D(0, 0), Vector2D(1, 0));
    SmartPointer<Circle> circle = LUMORA_NEW Circle(16);
    // Both objects go through GameObject pointers, so each uses the same base-class setters.
    for (Lumora::GameObject* object : {static_cast<Lumora::GameObject*>(line.Get()), static_cast<Lumora::GameObject*>(circle.Get())})
    {
        object->SetOpacity(0.5f);
        object->SetModulationColor(Math::Color(0.2f, 0.4f, 0.6f, 1.0f));
    }
    // Before any Tick the drawables still have their starting opacity of 1.
    EXPECT_EQ(1.0f, line->GetLines()->GetOpacity());
    EXPECT_EQ(1.0f, circle->GetCircle()->GetOpacity());
    line->Tick(0.1f);
    circle->Tick(0.1f);
    EXPECT_EQ(0.5f, line->GetLines()->GetOpacity());
    EXPECT_EQ(0.5f, circle->GetCircle()->GetOpacity());
    EXPECT_EQ(0.4f, line->GetLines()->GetColor().g);
    EXPECT_EQ(0.6f, circle->GetCircle()->GetColor().b);
}

// The outline is 146 points, 73 segments of two points each. The count stays the same when the
// radius changes, and only the positions scale: point 1 moves from (16, 0, 0) to (8, 0, 0).
TEST(CircleObject, AnOutlineOf73SegmentsAtAnyRadius)
{
    SmartPointer<Circle> circle = LUMORA_NEW Circle(16);
    ASSERT_NE(nullptr, circle->GetCircle());
    EXPECT_EQ(146u, circle->GetCircle()->GetPoints().size());
    EXPECT_EQ(Math::Vector3D(16, 0, 0), circle->GetCircle()->GetPoints()[1]);
    circle->SetRadius(8);
    EXPECT_EQ(8.0f, circle->GetRadius());
    EXPECT_EQ(146u, circle->GetCircle()->GetPoints().size());
    EXPECT_EQ(Math::Vector3D(8, 0, 0), circle->GetCircle()->GetPoints()[1]);
}

// A Clone gets its own drawable under its own scene node. That drawable keeps the source
// drawable's opacity and the object's hidden state.
TEST(LineAndCircle, CopiesHaveNodesOfTheirOwn)
{
    SmartPointer<Circle> circle = LUMORA_NEW Circle(4);
    circle->GetCircle()->SetOpacity(0.25f);
    circle->SetVisible(false);
    // Clone returns a base pointer. The class-name check on the next line confirms that the cast
    // matches.
    SmartPointer<Circle> circleCopy = static_cast<Circle*>(circle->Clone());
    EXPECT_STREQ("Lumora::Circle", circleCopy->GetClassName());
    EXPECT_EQ(4.0f, circleCopy->GetRadius());
    ASSERT_NE(circle->GetCircle(), circleCopy->GetCircle());
    EXPECT_EQ(0.25f, circleCopy->GetCircle()->GetOpacity());
    EXPECT_EQ(circleCopy->GetSceneNode(), circleCopy->GetCircle()->GetParent());
    EXPECT_FALSE(circleCopy->GetCircle()->GetVisible()) << "visibility reaches the drawable";

    SmartPointer<Line> line = LUMORA_NEW Line(Vector2D(1, 2), Vector2D(3, 4));
    SmartPointer<Line> lineCopy = static_cast<Line*>(line->Clone());
    EXPECT_STREQ("Lumora::Line", lineCopy->GetClassName());
    ASSERT_NE(line->GetLines(), lineCopy->GetLines());
    EXPECT_EQ(Vector2D(3, 4), lineCopy->GetEndPoint());
    EXPECT_EQ(lineCopy->GetSceneNode(), lineCopy->GetLines()->GetParent());
}

// An object made through the class registry by name has no drawable child. Tick and Clone must
// still work on it, and a Line made this way ignores SetEndPoint, so its end stays at the origin.
TEST(LineAndCircle, ObjectsMadeByNameHaveNoNodeAndStandStill)
{
    for (const char* name : {"Lumora::Line", "Lumora::Circle"})
    {
        SmartPointer<Core::Object> made = Core::CreateObject(name);
        Lumora::GameObject* object = dynamic_cast<Lumora::GameObject*>(made.Get());
        ASSERT_NE(nullptr, object) << name;
        // No children means no drawable was built for the object.
        EXPECT_EQ(0, object->GetSceneNode()->GetChildCount()) << name;
        object->Tick(0.1f);
        SmartPointer<Core::Object> copy = object->Clone();
        EXPECT_STREQ(name, copy->GetClassName());
    }
    SmartPointer<Core::Object> made = Core::CreateObject("Lumora::Line");
    Line* line = static_cast<Line*>(made.Get());
    line->SetEndPoint(Vector2D(1, 1));
    EXPECT_EQ(Vector2D(0, 0), line->GetEndPoint());
}

// --- the layer's collision display ---------------------------------------------

// The display objects the layer holds, started by one update.
std::size_t LiveDisplayObjects(Layer& layer)
{
    // Display objects wait in the layer's queue until an update, so the count is read only after
    // one update with a zero time step.
    layer.Update(0.0f);
    return layer.GetGameObjectsCount();
}

// Each show makes objects only for shapes not yet shown. Two shapes give 2, showing again still
// gives 2, and a third shape gives 3. Hiding resets the counts, so the next show starts again from
// the first shape.
TEST(LayerCollisionDisplay, ShowingAgainMakesObjectsOnlyForNewShapesAndHidingDestroysThemAll)
{
    ScopedEngines engines;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    layer->SetCollisionDataColor(Math::Color(0, 1, 0, 1));
    layer->AddStaticLineSegment(Vector2D(0, 0), Vector2D(10, 0), 0, 1);
    layer->AddStaticCircle(Vector2D(5, 5), 3, 0, 2);

    layer->SetVisibleCollisionData(true);
    EXPECT_TRUE(layer->GetVisibleCollisionData());
    EXPECT_EQ(2u, LiveDisplayObjects(*layer));
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(2u, LiveDisplayObjects(*layer));

    layer->AddStaticCircle(Vector2D(-5, 5), 4, 0, 3);
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(3u, LiveDisplayObjects(*layer));
    EXPECT_EQ(2u, layer->GetCollisionDataCircleCount());
    EXPECT_EQ(1u, layer->GetCollisionDataLineCount());

    GameObjectList objects;
    layer->GetGameObjects(objects);
    // The list puts the circle first and the line second, and the checks below depend on that
    // order.
    const Circle* first = dynamic_cast<const Circle*>(objects[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(Vector2D(5, 5), first->GetPosition());
    EXPECT_EQ(3.0f, first->GetRadius());
    // The colour set before showing (green, g = 1) is the one the new display objects take.
    EXPECT_EQ(1.0f, first->GetModulationColor().g);
    EXPECT_TRUE(first->GetVisible());
    const Line* line = dynamic_cast<const Line*>(objects[1]);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(Vector2D(10, 0), line->GetEndPoint());
    // The line object sits at the origin, with its end kept in object space at (10, 0).
    EXPECT_EQ(Vector2D(0, 0), line->GetPosition());

    layer->SetCollisionDataColor(Math::Color(0, 0, 1, 1));
    // A colour change after showing reaches display objects that already exist.
    EXPECT_EQ(1.0f, first->GetModulationColor().b);

    layer->SetVisibleCollisionData(false);
    EXPECT_EQ(0u, LiveDisplayObjects(*layer));
    // The shape counters are back at zero after hiding, which is why the next show rebuilds all
    // three.
    EXPECT_EQ(0u, layer->GetCollisionDataCircleCount());
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(3u, LiveDisplayObjects(*layer)) << "shown again from the first shape";
}

TEST(LayerCollisionDisplay, RemovedShapesAreSkippedAndDisplayObjectsDestroyedElsewhereAreSafe)
{
    ScopedEngines engines;
    SmartPointer<Layer> layer = LUMORA_NEW Layer(0.0f);
    // The returned id lets the test remove this circle straight through the collision engine, so
    // the layer never sees the removal.
    const std::uint32_t gone = layer->AddStaticCircle(Vector2D(0, 0), 1, 0, 0);
    layer->AddStaticCircle(Vector2D(1, 0), 2, 0, 0);
    engines.Collision().RemoveCollisionObject(gone);
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(1u, LiveDisplayObjects(*layer));

    // Other code ends a display object; the layer's update then cleans it up.
    GameObjectList objects;
    layer->GetGameObjects(objects);
    // The object is destroyed outside the layer, and the next update drops it from the count.
    objects[0]->Destroy();
    EXPECT_EQ(0u, LiveDisplayObjects(*layer));
    // Hiding then has to cope with a display object that is already gone.
    layer->SetVisibleCollisionData(false);

    // Static geometry cleared under a shown layer.
    layer->AddStaticCircle(Vector2D(2, 0), 3, 0, 0);
    layer->AddStaticLineSegment(Vector2D(0, 0), Vector2D(1, 1), 0, 0);
    // Geometry is cleared through the engine with the layer's collision id, so the next show finds
    // no shapes and makes 0 objects.
    engines.Collision().ClearStaticGeometry(layer->GetCollisionId());
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(0u, LiveDisplayObjects(*layer));
}

TEST(LayerCollisionDisplay, WithoutACollisionEngineNothingIsShown)
{
    // No ScopedEngines exist here, so the layer has no collision engine.
    SmartPointer<Layer> layer = LUMORA_NEW Layer;
    // Without an engine, adding a shape returns id 0.
    EXPECT_EQ(0u, layer->AddStaticCircle(Vector2D(0, 0), 1, 0, 0));
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(0u, LiveDisplayObjects(*layer));
    // The path does not exist and there is no engine; the test only needs the call to return.
    layer->ReadStaticCollision("/nonexistent/level0_layer0.txt");
}

} // namespace
