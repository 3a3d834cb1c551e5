// Controls as a tree: rectangles and clipping, the hit test and the hover
// search, opacity, fonts, adding and finding children, and destruction with
// the HUD's deferred steps.
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Control.h"
#include "GUI_Form.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Core::SmartPointer;
using GUI::Control;
using GUI::NRectangle;

namespace
{
    // A control whose client area is inset by 10 on every side, as a framed
    // window's is.
    class InsetControl : public Control
    {
    public:
        // Rectangles are computed in the constructor, so the client area is right before the
        // control is added anywhere.
        InsetControl(float x, float y, float w, float h) : Control(Math::Vector2D(x, y), w, h) { UpdateRectangles(); }
        Math::Vector2D GetClientOffset() const override { return Math::Vector2D(10, 10); }
        void UpdateClientRectangle() override
        {
            // For a 100 by 100 control at (100, 100) this gives (110, 110, 80, 80), which matches
            // the client offset of 10.
            clientRectangle = NRectangle(rectangle.left + 10, rectangle.bottom + 10, rectangle.width - 20,
                                         rectangle.height - 20);
        }
    };

    // Counts its destructions and its font changes.
    class CountedControl : public Control
    {
    public:
        CountedControl() : Control(Math::Vector2D(10, 10), 50, 50) {}
        // The count is static and shared by every instance, so the test that uses it sets it to 0
        // first.
        ~CountedControl() override { ++destroyed; }
        void OnFontChanged() override { ++fontChanges; }
        static int destroyed;
        int fontChanges = 0;
    };
    int CountedControl::destroyed = 0;

    // Destroys the control whose click it handles.
    struct Destroyer
    {
        // Attached as a click handler, so Destroy is called from inside the HUD's update.
        void DestroySender(Control* control) { control->Destroy(); }
    };

    class ControlTree : public GUITest::ControlFixture
    {
    protected:
        // Whether the HUD lists the control among its hover candidates.
        bool Registered(const Control* control) const
        {
            // GetControls is the list the hover search looks through.
            const GUI::ControlPointerVector& controls = hud->GetControls();
            return std::find(controls.begin(), controls.end(), control) != controls.end();
        }

        // Presses and releases the left button over (x, y).
        void ClickAt(int x, int y)
        {
            // Move, press and release each take their own frame, so the HUD sees the pointer over
            // the control before the button goes down and up.
            PointAt(x, y);
            Frame();
            SetButton(PAL::VK_LeftButton, true);
            Frame();
            SetButton(PAL::VK_LeftButton, false);
            Frame();
        }
    };
}

TEST_F(ControlTree, NewControlStartsAsThePartGivesIt)
{
    SmartPointer<Control> control(LUMORA_NEW Control(Math::Vector2D(5, 6), 70, 80));
    EXPECT_EQ(NRectangle(5, 6, 70, 80), control->GetRectangle());
    EXPECT_EQ(NRectangle(5, 6, 70, 80), control->GetVisibleClientRectangle());
    EXPECT_EQ(0.0f, control->GetDepth());
    EXPECT_EQ(Control::ClippedByParentClient, control->GetClipMode());
    EXPECT_TRUE(control->IsVisible() && control->IsEnabled() && control->IsTabStop() && control->GetClickOnEnter());
    EXPECT_FALSE(control->IsFocused() || control->PassesToParent());
    EXPECT_EQ(-1, control->GetTabPosition());
    EXPECT_EQ(Math::Color(1, 1, 1, 1), control->GetModulationColor());
    EXPECT_EQ(1.0f, control->GetEffectiveOpacity());
    ASSERT_TRUE(control->GetCursor());
    EXPECT_EQ(GUI::GetCursorPath(Core::String("Arrow.png")), control->GetCursor()->GetFileName());
    EXPECT_EQ(Math::Vector2D(0, 32), control->GetCursor()->GetHotSpot());
    EXPECT_TRUE(control->GetStringContext());
    EXPECT_FALSE(control->GetFont());

    // Made through the class registry by name, as reading a stream does. A control made this way
    // is 64 by 64 at the origin and has no clone.
    SmartPointer<Core::Object> made(Core::CreateObject("GUI::Control"));
    Control* registered = dynamic_cast<Control*>(made.Get());
    ASSERT_NE(nullptr, registered);
    EXPECT_STREQ("GUI::Control", registered->GetClassName());
    EXPECT_EQ(NRectangle(0, 0, 64, 64), registered->GetRectangle());
    EXPECT_EQ(nullptr, registered->Clone());
}

TEST_F(ControlTree, ClipModesCutTheVisibleRectanglesAndTheHitTest)
{
    // The parent's client area is (110, 110) to (190, 190); the child sticks
    // out 20 to the right of the parent (and 30 beyond its client area).
    SmartPointer<InsetControl> parent(LUMORA_NEW InsetControl(100, 100, 100, 100));
    // The child's position is relative to the parent's client offset (10, 10). It starts at (170,
    // 120) and ends at x = 220: 20 past the parent's right edge at 200 and 30 past the client
    // area's edge at 190.
    SmartPointer<Control> child(LUMORA_NEW Control(Math::Vector2D(60, 10), 50, 40));
    parent->AddControl(child);
    struct Case
    {
        std::int32_t mode;
        NRectangle visible;
        NRectangle drawClip;
        bool hitAt195; // a point inside the parent, outside its client area
        bool hitAt205; // outside the parent
    };
    // Visible widths follow the clip: 50 unclipped, 30 up to the parent's edge at 200, and 20 up
    // to the client edge at 190. Only the client clip narrows the drawing clip to the client area.
    const Case cases[] = {
        {Control::NotClipped, NRectangle(170, 120, 50, 40), NRectangle(100, 100, 100, 100), true, true},
        {Control::ClippedByParent, NRectangle(170, 120, 30, 40), NRectangle(100, 100, 100, 100), true, false},
        {Control::ClippedByParentClient, NRectangle(170, 120, 20, 40), NRectangle(110, 110, 80, 80), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        child->SetClipMode(c.mode);
        parent->UpdateRectangles();
        EXPECT_EQ(NRectangle(170, 120, 50, 40), child->GetRectangle());
        EXPECT_EQ(c.visible, child->GetVisibleRectangle());
        EXPECT_EQ(c.visible, child->GetVisibleClientRectangle());
        EXPECT_EQ(c.drawClip, child->GetDrawClipRectangle());
        MoveMouse(195, 130);
        EXPECT_EQ(c.hitAt195, child->HitTest());
        MoveMouse(205, 130);
        EXPECT_EQ(c.hitAt205, child->HitTest());
    }
    // A control without a parent clips its drawing to the whole 800 by 600 screen.
    EXPECT_EQ(NRectangle(0, 0, 800, 600), parent->GetDrawClipRectangle());
}

TEST_F(ControlTree, ChildOutsideItsParentsClientAreaIsEmptyAndNeverHit)
{
    SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
    // The child starts at x = 100 + 300 = 400, past the root's right edge at 300. Its visible
    // rectangles are therefore empty.
    SmartPointer<Control> outside = AddChild(*root, 300, 0, 50, 50);
    Frame();
    EXPECT_EQ(NRectangle(400, 100, 50, 50), outside->GetRectangle());
    EXPECT_EQ(NRectangle(), outside->GetVisibleRectangle());
    EXPECT_EQ(NRectangle(), outside->GetVisibleClientRectangle());
    for (int x : {400, 425, 450})
    {
        PointAt(x, 120);
        Frame();
        EXPECT_FALSE(outside->HitTest());
        // Nothing is under the mouse, because the points lie outside the root as well.
        EXPECT_EQ(nullptr, hud->GetHoverControl());
    }
}

TEST_F(ControlTree, EveryEdgeOfTheRectangleIsInside)
{
    SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
    SmartPointer<Control> child = AddChild(*root, 10, 10, 50, 50); // (110, 110) to (160, 160)
    struct Case
    {
        int x, y;
        bool inside;
    };
    // The child spans 110 to 160 on both axes, with both edges inside: 160 is a hit and 161 is
    // not, 110 is a hit and 109 is not.
    const Case cases[] = {{110, 130, true},  {160, 130, true},  {130, 110, true},  {130, 160, true},
                          {160, 160, true},  {161, 130, false}, {130, 161, false}, {109, 130, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        PointAt(c.x, c.y);
        Frame();
        EXPECT_EQ(c.inside, child->HitTest());
        // Outside the child the root is under the mouse.
        EXPECT_EQ(c.inside ? child.Get() : root.Get(), hud->GetHoverControl());
    }
}

TEST_F(ControlTree, RectanglesFollowASizeChangeAtTheRectanglePass)
{
    SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
    SmartPointer<Control> child = AddChild(*root, 10, 10, 50, 50);
    GUITest::EventLog log;
    log.Attach(*child);
    Frame();
    // The size is stored and the resize event raised at once. The rectangle waits for the next
    // frame's rectangle pass.
    child->SetControlSize(Math::Vector2D(80, 90));
    EXPECT_EQ("resize", log.Take());
    EXPECT_EQ(Math::Vector2D(80, 90), child->GetControlSize());
    EXPECT_EQ(NRectangle(110, 110, 50, 50), child->GetRectangle());
    Frame();
    EXPECT_EQ(NRectangle(110, 110, 80, 90), child->GetRectangle());

    // A move updates at once, the children's rectangles too.
    root->SetPosition(200.0f, 150.0f);
    EXPECT_EQ(NRectangle(200, 150, 200, 200), root->GetRectangle());
    EXPECT_EQ(NRectangle(210, 160, 80, 90), child->GetRectangle());
    EXPECT_EQ(Math::Vector2D(10, 10), child->GetPosition());
}

TEST_F(ControlTree, OpacityMultipliesOnlyUnderATranslucentParent)
{
    SmartPointer<Control> parent(LUMORA_NEW Control(Math::Vector2D(), 100, 100));
    SmartPointer<Control> child(LUMORA_NEW Control(Math::Vector2D(), 10, 10));
    parent->AddControl(child);
    struct Case
    {
        float parentOpacity, childOpacity, effective;
    };
    // Opacity is clamped to 0 to 1 before it is multiplied. A parent at 2 counts as 1, so the
    // effective value is 0.5. A parent at -1 counts as 0, giving 0. A child at 3 counts as 1 under
    // a 0.5 parent, giving 0.5.
    const Case cases[] = {{0.5f, 0.5f, 0.25f}, {1.0f, 0.5f, 0.5f}, {2.0f, 0.5f, 0.5f}, {-1.0f, 0.5f, 0.0f},
                          {0.5f, 3.0f, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.parentOpacity) + " over " + std::to_string(c.childOpacity));
        parent->SetOpacity(c.parentOpacity);
        child->SetOpacity(c.childOpacity);
        EXPECT_LE(0.0f, parent->GetOpacity());
        EXPECT_GE(1.0f, parent->GetOpacity());
        EXPECT_FLOAT_EQ(c.effective, child->GetEffectiveOpacity());
    }
}

TEST_F(ControlTree, EnablingAndOpacityHooksRunOnTheControlThenEachSubtree)
{
    struct Recorder : Control
    {
        Recorder(std::string name_, std::string& log_) : Control(Math::Vector2D(), 10, 10), log(log_)
        {
            SetName(Core::String(name_));
        }
        void OnEnabledChanged() override { log += "e" + std::string(GetName().c_str()) + " "; }
        void OnOpacityChanged() override { log += "o" + std::string(GetName().c_str()) + " "; }
        std::string& log;
    };
    std::string log;
    SmartPointer<Control> a(LUMORA_NEW Recorder("a", log));
    SmartPointer<Control> b(LUMORA_NEW Recorder("b", log));
    SmartPointer<Control> c(LUMORA_NEW Recorder("c", log));
    SmartPointer<Control> d(LUMORA_NEW Recorder("d", log));
    a->AddControl(b);
    b->AddControl(c);
    a->AddControl(d);
    a->SetEnabled(false);
    // Pre-order: a, then b's subtree (b, c), then d. The child reaches c before d.
    EXPECT_EQ("ea eb ec ed ", log);
    EXPECT_FALSE(c->IsEnabled());
    log.clear();
    b->SetOpacity(0.5f);
    // Opacity set on b touches only b and its subtree, so neither a nor d hears of it.
    EXPECT_EQ("ob oc ", log);
}

TEST_F(ControlTree, FontsComeFromTheFontsFolderAndTheSameNameDoesNothing)
{
    SmartPointer<CountedControl> control(LUMORA_NEW CountedControl);
    control->SetFont(Core::String("Plain"));
    ASSERT_TRUE(control->GetFont());
    Engine::BitmapFont* first = control->GetFont().Get();
    EXPECT_EQ(GUI::GetFontPath(Core::String("Plain")), first->GetFontName());
    EXPECT_EQ(Core::String("Plain"), control->GetFontName());
    EXPECT_EQ(1, control->fontChanges);
    // The same name again keeps the loaded font object and raises no hook. A new name raises the
    // hook once more.
    control->SetFont(Core::String("Plain"));
    EXPECT_EQ(first, control->GetFont().Get());
    EXPECT_EQ(1, control->fontChanges);
    control->SetFont(Core::String("Other"));
    EXPECT_EQ(2, control->fontChanges);
}

TEST_F(ControlTree, AddControlTakesNoNullNoSelfAndNoAncestor)
{
    SmartPointer<Control> root = AddRoot(0, 0, 300, 300);
    SmartPointer<Control> middle = AddChild(*root, 0, 0, 100, 100);
    SmartPointer<Control> leaf = AddChild(*middle, 0, 0, 50, 50);
    const std::size_t registered = hud->GetControls().size();
    struct Case
    {
        const char* name;
        Control* parent;
        Control* child;
    };
    // Each case would leave a null child or a loop in the tree. After each one, the links and the
    // HUD's registered count stay as they were.
    const Case cases[] = {
        {"null", leaf.Get(), nullptr},
        {"itself", leaf.Get(), leaf.Get()},
        {"its parent", leaf.Get(), middle.Get()},
        {"its root", leaf.Get(), root.Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.parent->AddControl(SmartPointer<Control>(c.child));
        EXPECT_EQ(0, leaf->GetControlsCount());
        EXPECT_EQ(nullptr, root->GetParent());
        EXPECT_EQ(middle.Get(), leaf->GetParent());
        EXPECT_EQ(registered, hud->GetControls().size());
    }
    // The tree still walks to its ends.
    EXPECT_TRUE(leaf->IsVisible());
    Frame();
}

TEST_F(ControlTree, ChildrenAreFoundByIndexAndName)
{
    SmartPointer<Control> root = AddRoot(0, 0, 300, 300);
    SmartPointer<Control> first = AddChild(*root, 0, 0, 10, 10);
    SmartPointer<Control> second = AddChild(*root, 0, 0, 10, 10);
    first->SetName(Core::String("same"));
    second->SetName(Core::String("same"));
    EXPECT_EQ(second.Get(), root->GetLastAddedChild());
    // With two children named the same, the first added is found.
    EXPECT_EQ(first.Get(), root->FindChild(Core::String("same")));
    EXPECT_EQ(nullptr, root->FindChild(Core::String("other")));
    struct Case
    {
        int index;
        Control* child;
    };
    // An index out of range in either direction, including a very large one, gives null rather
    // than failing.
    for (const Case& c : {Case{0, first.Get()}, Case{1, second.Get()}, Case{2, nullptr}, Case{-1, nullptr},
                          Case{1 << 30, nullptr}})
        EXPECT_EQ(c.child, root->GetChild(c.index)) << c.index;
    EXPECT_TRUE(Registered(first.Get()) && Registered(second.Get()));
    EXPECT_EQ(root.Get(), first->GetParent());
    EXPECT_EQ(2, root->GetControlsCount());
}

TEST_F(ControlTree, DestroyedInAClickItLeavesTheHUDThenItsParentAndIsFreedOnce)
{
    CountedControl::destroyed = 0;
    SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
    SmartPointer<Control> child(LUMORA_NEW CountedControl); // (110, 110) to (160, 160)
    root->AddControl(child);
    SmartPointer<Control> grandchild = AddChild(*child, 0, 0, 10, 10);
    Destroyer destroyer;
    GUI::AddHandler(child->GetClickEvent(), &destroyer, &Destroyer::DestroySender);

    // Frame N: the click asks for the destruction, the end of the HUD's
    // update carries it out.
    ClickAt(130, 130);
    EXPECT_FALSE(Registered(child.Get()));
    EXPECT_FALSE(Registered(grandchild.Get()));
    EXPECT_EQ(0, child->GetControlsCount());
    EXPECT_EQ(nullptr, grandchild->GetParent());
    EXPECT_EQ(1, root->GetControlsCount());
    EXPECT_EQ(nullptr, hud->GetHoverControl());
    EXPECT_NE(child.Get(), hud->GetKeyboardFocus());

    // Frame N + 1: the parent lets it go and forgets it.
    Frame();
    EXPECT_EQ(0, root->GetControlsCount());
    EXPECT_TRUE(root->GetTabList().empty());
    EXPECT_EQ(nullptr, root->GetLastAddedChild());
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(0, CountedControl::destroyed);
    // The control lives on while the test holds it and is freed once, when the last reference
    // goes. Dropping the HUD afterwards does not free it again.
    child.Reset();
    EXPECT_EQ(1, CountedControl::destroyed);
    Frame();
    hud.reset();
    EXPECT_EQ(1, CountedControl::destroyed);
}

TEST_F(ControlTree, DestroyedRootLeavesTheFormsAtTheNextUpdate)
{
    SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
    Frame();
    ASSERT_EQ(1u, hud->GetForms().size());
    root->Destroy();
    // One frame unregisters the destroyed root and queues it in the forms to remove. The frame
    // after that takes it out of the forms.
    Frame();
    EXPECT_FALSE(Registered(root.Get()));
    EXPECT_EQ(1u, hud->GetFormsToRemove().size());
    Frame();
    EXPECT_TRUE(hud->GetForms().empty());
    EXPECT_TRUE(hud->GetFormsToRemove().empty());
}

TEST_F(ControlTree, HandlersThatAddChildrenAndFormsDuringTheWalkAreSafe)
{
    // Enter handlers add many children to the root and a form to the HUD
    // while both lists are being walked.
    struct Grower
    {
        Control* root;
        GUI::HUD* hud;
        std::vector<SmartPointer<GUI::Form>> forms;
        // Adds 100 children to the root and one form to the HUD from inside the enter handler,
        // while both lists are being walked.
        void Grow(Control*)
        {
            for (int i = 0; i < 100; ++i)
                root->AddControl(SmartPointer<Control>(LUMORA_NEW Control(Math::Vector2D(), 1, 1)));
            forms.push_back(SmartPointer<GUI::Form>(LUMORA_NEW GUI::Form));
            hud->AddForm(forms.back().Get());
        }
    };
    SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
    SmartPointer<Control> first = AddChild(*root, 10, 10, 50, 50);
    SmartPointer<Control> second = AddChild(*root, 100, 100, 50, 50);
    Grower grower{root.Get(), hud.get(), {}};
    GUI::AddHandler(first->GetMouseEnterEvent(), &grower, &Grower::Grow);
    Frame();
    PointAt(130, 130);
    Frame(); // the hover search finds the child
    Frame(); // the child's update raises enter
    // The 2 original children plus the 100 added ones.
    ASSERT_EQ(102, root->GetControlsCount());
    // The walk went on over the children it started with: the second child
    // was updated after the first, the new ones not yet.
    EXPECT_GT(second->GetDepth(), first->GetDepth());
    EXPECT_EQ(0.0f, root->GetChild(101)->GetDepth());
    EXPECT_EQ(2u, hud->GetForms().size());
    Frame();
    EXPECT_GT(root->GetChild(101)->GetDepth(), 0.0f);
}

TEST_F(ControlTree, PendingFrontChildMovesToTheEndOnlyWhenItIsAChild)
{
    struct Fronting : Control
    {
        Fronting() : Control(Math::Vector2D(100, 100), 200, 200) {}
        void SetPendingFront(Control* child) { pendingFrontChild = child; }
    };
    SmartPointer<Fronting> root(LUMORA_NEW Fronting);
    hud->RegisterControl(root.Get());
    // The root is registered and activated by hand, without AddRoot, because Fronting needs its
    // own constructor.
    Control::ActivateRoot(root.Get());
    SmartPointer<Control> back = AddChild(*root, 10, 10, 50, 50);
    SmartPointer<Control> front = AddChild(*root, 10, 10, 50, 50);
    PointAt(130, 130);
    Frame();
    EXPECT_EQ(front.Get(), hud->GetHoverControl());

    root->SetPendingFront(back.Get());
    Frame();
    // The pending child moves to the end of the child list and the field clears. It is then drawn
    // above the other child and found first under the mouse.
    EXPECT_EQ(back.Get(), root->GetChild(1));
    EXPECT_FALSE(root->GetPendingFrontChild());
    // Drawn and found in front now.
    EXPECT_GT(back->GetDepth(), front->GetDepth());
    EXPECT_EQ(back.Get(), hud->GetHoverControl());

    SmartPointer<Control> stranger(LUMORA_NEW Control(Math::Vector2D(), 5, 5));
    root->SetPendingFront(stranger.Get());
    Frame();
    // A pending front child that is not a child is left in place, and the child list is unchanged.
    EXPECT_EQ(stranger.Get(), root->GetPendingFrontChild().Get());
    EXPECT_EQ(2, root->GetControlsCount());
}

TEST_F(ControlTree, ControlsNoFormHoldsAreHoverCandidatesAtTheirLastDepth)
{
    // Registered, never updated: both at depth 0, the later one wins.
    SmartPointer<Control> a(LUMORA_NEW Control(Math::Vector2D(100, 100), 100, 100));
    SmartPointer<Control> b(LUMORA_NEW Control(Math::Vector2D(150, 150), 100, 100));
    for (const bool bFirst : {false, true})
    {
        SCOPED_TRACE(bFirst ? "b registered first" : "a registered first");
        // Both are unregistered first so each pass starts from an empty list. a covers 100 to 200
        // and b covers 150 to 250.
        hud->UnregisterControl(a.Get());
        hud->UnregisterControl(b.Get());
        hud->RegisterControl(bFirst ? b.Get() : a.Get());
        hud->RegisterControl(bFirst ? a.Get() : b.Get());
        PointAt(175, 175);
        Frame();
        // At (175, 175) both are hit and both sit at depth 0, so the one registered later is the
        // hover control. At (120, 120) only a is hit.
        EXPECT_EQ(bFirst ? a.Get() : b.Get(), hud->GetHoverControl());
        PointAt(120, 120);
        Frame();
        EXPECT_EQ(a.Get(), hud->GetHoverControl());
    }
    hud->UnregisterControl(a.Get());
    hud->UnregisterControl(b.Get());
}

TEST_F(ControlTree, ChildThatOutlivesItsParentNoLongerNamesIt)
{
    SmartPointer<Control> child(LUMORA_NEW Control(Math::Vector2D(5, 5), 10, 10));
    {
        SmartPointer<Control> parent(LUMORA_NEW Control(Math::Vector2D(100, 100), 50, 50));
        parent->AddControl(child);
        parent->SetVisible(false);
        EXPECT_FALSE(child->IsVisible());
    }
    // When the parent is freed, the child's parent link clears. Its visibility and absolute
    // position then come from the child alone, (5, 5).
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_TRUE(child->IsVisible());
    EXPECT_EQ(Math::Vector2D(5, 5), child->GetAbsolutePosition());
}
