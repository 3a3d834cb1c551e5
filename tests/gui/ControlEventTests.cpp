// Control events: click timing, the order of the mouse events with the
// capture, activation of the pressed control's root, the modal form's
// block, and the delegates that carry the events.
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Control.h"
#include "GUI_HUD.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Core::SmartPointer;
using GUI::Control;

namespace
{
    // Records the four click events only.
    struct ClickLog
    {
        explicit ClickLog(Control& control)
        {
            GUI::AddHandler(control.GetClickEvent(), this, &ClickLog::Click);
            GUI::AddHandler(control.GetMouseClickEvent(), this, &ClickLog::MouseClick);
            GUI::AddHandler(control.GetDoubleClickEvent(), this, &ClickLog::DoubleClick);
            GUI::AddHandler(control.GetMouseDoubleClickEvent(), this, &ClickLog::MouseDoubleClick);
        }
        void Click(Control*) { log += "click "; }
        void MouseClick(Control*) { log += "mouseclick "; }
        void DoubleClick(Control*) { log += "doubleclick "; }
        void MouseDoubleClick(Control*) { log += "mousedoubleclick "; }
        std::string Take()
        {
            std::string taken;
            taken.swap(log);
            return taken;
        }
        std::string log;
    };

    // Every case runs twice: with plain controls as the roots, and with real
    // forms.
    class ControlEvents : public GUITest::ControlFixture, public ::testing::WithParamInterface<bool>
    {
    protected:
        ControlEvents() { formsAsRoots = GetParam(); }

        // A root at (100, 100), 200 by 200, with a child from (110, 110) to
        // (160, 160) whose events are logged; the mouse rests on the child
        // and the events of getting there are dropped.
        void Build()
        {
            root = AddRoot(100, 100, 200, 200);
            child = AddChild(*root, 10, 10, 50, 50);
            log.Attach(*child);
            PointAt(130, 130);
            Frame();
            Frame();
            log.Take();
        }

        void Press(int virtualKey, float dt = 0.05f)
        {
            SetButton(virtualKey, true);
            Frame(dt);
        }
        void Release(int virtualKey, float dt = 0.05f)
        {
            SetButton(virtualKey, false);
            Frame(dt);
        }

        SmartPointer<Control> root;
        SmartPointer<Control> child;
        GUITest::EventLog log;
    };

    // Counts its deletions.
    struct CountedHandler : GUI::ControlHandler
    {
        ~CountedHandler() override { ++deleted; }
        void Invoke(Control*) override {}
        static int deleted;
    };
    int CountedHandler::deleted = 0;

    struct CountedMouseHandler : GUI::MouseHandler
    {
        ~CountedMouseHandler() override { ++CountedHandler::deleted; }
        void Invoke(Control*, GUI::MouseEventArgs*) override {}
    };

    struct Named
    {
        std::string name;
        std::string* log;
        void Note(Control*) { *log += name; }
        void Other(Control*) { *log += name + "'"; }
    };
}

TEST_P(ControlEvents, SecondClickWithinTheWindowIsADoubleClick)
{
    struct Case
    {
        const char* name;
        float dt;
        int idleFrames; // between the first release and the second press
        const char* second;
    };
    // The time between the two releases is dt times (idleFrames + 2).
    const Case cases[] = {
        {"0.3 s apart", 0.05f, 4, "doubleclick mousedoubleclick "},
        {"0.05 s apart", 0.025f, 0, "click mouseclick "},
        {"0.6 s apart", 0.05f, 10, "click mouseclick "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build();
        ClickLog clicks(*child);
        Press(PAL::VK_LeftButton, c.dt);
        Release(PAL::VK_LeftButton, c.dt);
        EXPECT_EQ("click mouseclick ", clicks.Take());
        for (int i = 0; i < c.idleFrames; ++i)
            Frame(c.dt);
        Press(PAL::VK_LeftButton, c.dt);
        Release(PAL::VK_LeftButton, c.dt);
        EXPECT_EQ(c.second, clicks.Take());
        root->Destroy();
        Frame();
    }
}

TEST_P(ControlEvents, PressDragOutAndReleaseGivesLeaveAndUpButNoClick)
{
    Build();
    Press(PAL::VK_LeftButton);
    EXPECT_EQ("hover down0", log.Take());
    EXPECT_EQ(child.Get(), hud->GetCaptureControl());

    // The control learns that it is no longer hovered a frame later.
    PointAt(250, 250);
    Frame();
    EXPECT_EQ("move0", log.Take());
    EXPECT_EQ(root.Get(), hud->GetHoverControl());
    Frame();
    EXPECT_EQ("leave", log.Take());
    EXPECT_EQ(child.Get(), hud->GetCaptureControl());

    Release(PAL::VK_LeftButton);
    EXPECT_EQ("up0", log.Take());
    EXPECT_EQ(nullptr, hud->GetCaptureControl());
}

TEST_P(ControlEvents, StillMouseHoversAndAMovedOneMovesWithItsButton)
{
    Build();
    Frame();
    Frame();
    EXPECT_EQ("hover hover", log.Take());

    struct Case
    {
        const char* name;
        int button; // pressed as the mouse moves; 0 for none
        const char* events;
    };
    const Case cases[] = {
        {"no button", 0, "move3"},
        {"left", PAL::VK_LeftButton, "move0 down0"},
        {"right", PAL::VK_RightButton, "move2 down2"},
        {"middle", PAL::VK_MiddleButton, "move1 down1"},
    };
    int x = 120;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PointAt(++x, 130);
        if (c.button != 0)
            SetButton(c.button, true);
        Frame();
        EXPECT_EQ(c.events, log.Take());
        if (c.button != 0)
        {
            Release(c.button);
            log.Take();
        }
    }

    // A left button held while the mouse moves on. (Idle frames first, so
    // that no click is pending any more.)
    for (int i = 0; i < 12; ++i)
        Frame();
    Press(PAL::VK_LeftButton);
    log.Take();
    PointAt(140, 140);
    Frame();
    EXPECT_EQ("move0", log.Take());
    Release(PAL::VK_LeftButton);
    EXPECT_EQ("hover click mouseclick up0", log.Take());
}

TEST_P(ControlEvents, HeldButtonDraggedOntoAControlCapturesItWithoutAPress)
{
    Build();
    PointAt(50, 50);
    Frame();
    Frame();
    log.Take();
    Press(PAL::VK_LeftButton);
    EXPECT_EQ(nullptr, hud->GetCaptureControl());

    PointAt(130, 130);
    Frame();
    EXPECT_EQ(child.Get(), hud->GetCaptureControl());
    Frame();
    Release(PAL::VK_LeftButton);
    // The mouse had reached the control in the frame before it was found
    // there: no move, and no press or release on it.
    EXPECT_EQ("enter hover hover", log.Take());
}

TEST_P(ControlEvents, PressActivatesTheRootAndFocusesThroughTheTabOrder)
{
    SmartPointer<Control> a = AddRoot(0, 300, 200, 200);
    SmartPointer<Control> a1 = AddChild(*a, 10, 10, 50, 50);
    Frame();
    SmartPointer<Control> b = AddRoot(300, 300, 200, 200);
    SmartPointer<Control> b1 = AddChild(*b, 10, 10, 50, 50);
    SmartPointer<Control> b2 = AddChild(*b, 100, 10, 50, 50); // (400, 310) to (450, 360)
    Frame();
    Control::ActivateRoot(a.Get());
    Frame();
    ASSERT_EQ(a.Get(), hud->GetActiveForm());
    ASSERT_EQ(a.Get(), hud->GetForms().back().Get());
    // A deactivated form deactivates its children; a plain root leaves them.
    ASSERT_EQ(!formsAsRoots, b1->IsFocused());

    PointAt(420, 330);
    Frame();
    Press(PAL::VK_LeftButton);
    EXPECT_EQ(b.Get(), hud->GetPendingTopForm());
    // A form that loses the activation keeps its own focus flag and drops
    // its children's.
    EXPECT_EQ(formsAsRoots, a->IsFocused());
    EXPECT_EQ(b.Get(), hud->GetActiveForm());
    EXPECT_TRUE(b->IsFocused());
    EXPECT_TRUE(b2->IsFocused());
    EXPECT_FALSE(b1->IsFocused());
    EXPECT_EQ(1, b->GetTabPosition());
    EXPECT_EQ(b2.Get(), hud->GetSelectedControl());
    EXPECT_EQ(b2.Get(), b->GetRememberedSelection());
    // The root was activated last, so the keyboard focus is the root's.
    EXPECT_EQ(b.Get(), hud->GetKeyboardFocus());
    Release(PAL::VK_LeftButton);
    EXPECT_EQ(b.Get(), hud->GetForms().back().Get());
    EXPECT_EQ(nullptr, hud->GetPendingTopForm());

    // Pressing the root itself brings back its remembered child as the
    // selected control, and tells the focused control first.
    struct RootDownProbe : Control
    {
        RootDownProbe() : Control(Math::Vector2D(150, 10), 40, 40) {}
        void OnRootMouseDown() override { ++calls; }
        int calls = 0;
    };
    SmartPointer<RootDownProbe> probe(LUMORA_NEW RootDownProbe);
    b->AddControl(probe);
    hud->SetKeyboardFocus(probe.Get());
    hud->SetSelectedControl(nullptr);
    PointAt(490, 480);
    Frame();
    Press(PAL::VK_LeftButton);
    EXPECT_EQ(1, probe->calls);
    EXPECT_EQ(b2.Get(), hud->GetSelectedControl());
    Release(PAL::VK_LeftButton);
}

TEST_P(ControlEvents, ModalFormBlocksAllButItselfAndItsDirectChildren)
{
    SmartPointer<Control> a = AddRoot(0, 300, 200, 200);
    SmartPointer<Control> a1 = AddChild(*a, 10, 10, 50, 50); // (10, 310)
    Frame();
    SmartPointer<Control> b = AddRoot(300, 300, 200, 200);
    SmartPointer<Control> b1 = AddChild(*b, 10, 10, 50, 50);        // (310, 310)
    SmartPointer<Control> b2 = AddChild(*b, 100, 10, 90, 90);       // (400, 310)
    SmartPointer<Control> grandchild = AddChild(*b2, 10, 10, 40, 40); // (410, 320)
    Frame();
    hud->SetModalForm(b.Get());
    Frame();
    struct Case
    {
        const char* name;
        Control* control;
        int x, y;
        bool reacts;
    };
    const Case cases[] = {
        {"the modal form's child", b1.Get(), 330, 330, true},
        {"the modal form's grandchild", grandchild.Get(), 430, 340, false},
        {"another root's child", a1.Get(), 30, 330, false},
    };
    std::vector<std::unique_ptr<GUITest::EventLog>> logs;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Outlives every handler it gets.
        logs.emplace_back(new GUITest::EventLog);
        GUITest::EventLog& events = *logs.back();
        events.Attach(*c.control);
        PointAt(c.x, c.y);
        Frame();
        Frame();
        Press(PAL::VK_LeftButton);
        Release(PAL::VK_LeftButton);
        const std::string got = events.Take();
        if (c.reacts)
            EXPECT_EQ("enter hover hover down0 hover click mouseclick up0", got);
        else
            EXPECT_EQ("", got);
        EXPECT_EQ(b.Get(), hud->GetActiveForm());
    }
}

TEST_P(ControlEvents, HandlersAreKeptOncePerTargetAndFunctionAndRunInOrder)
{
    SmartPointer<Control> control(LUMORA_NEW Control(Math::Vector2D(), 10, 10));
    std::string order;
    Named first{"1", &order};
    Named second{"2", &order};
    GUI::ControlEvent& clicks = control->GetClickEvent();
    GUI::AddHandler(clicks, &second, &Named::Note);
    GUI::AddHandler(clicks, &second, &Named::Note);
    EXPECT_EQ(1u, clicks.size());
    GUI::AddHandler(clicks, &first, &Named::Note);
    GUI::AddHandler(clicks, &first, &Named::Other);
    GUI::AddHandler(clicks, static_cast<Named*>(nullptr), &Named::Note);
    EXPECT_EQ(3u, clicks.size());
    // A null function binds nothing and is kept once too.
    GUI::AddHandler(clicks, &first, static_cast<void (Named::*)(Control*)>(nullptr));
    GUI::AddHandler(clicks, &first, static_cast<void (Named::*)(Control*)>(nullptr));
    EXPECT_EQ(4u, clicks.size());
    control->OnClick();
    EXPECT_EQ("211'", order);
}

TEST_P(ControlEvents, DestroyedControlDeletesEachHandlerOnce)
{
    CountedHandler::deleted = 0;
    {
        SmartPointer<Control> control(LUMORA_NEW Control(Math::Vector2D(), 10, 10));
        control->GetClickEvent().Append(new CountedHandler);
        control->GetResizeEvent().Append(new CountedHandler);
        control->GetMouseDownEvent().Append(new CountedMouseHandler);
        control->GetReservedMouseEvent().Append(new CountedMouseHandler);
    }
    EXPECT_EQ(4, CountedHandler::deleted);
}

TEST_P(ControlEvents, ControlThatPassesPressesOnFocusesAndSelectsItsParent)
{
    // root > holder (the root's second tab stop) > passing child
    struct Passing : Control
    {
        Passing() : Control(Math::Vector2D(10, 10), 30, 30) { passesToParent = true; }
    };
    SmartPointer<Control> root = AddRoot(100, 100, 300, 300);
    SmartPointer<Control> other = AddChild(*root, 200, 200, 50, 50);
    SmartPointer<Control> holder = AddChild(*root, 10, 10, 100, 100); // (110, 110)
    SmartPointer<Control> passing(LUMORA_NEW Passing);                // (120, 120)
    holder->AddControl(passing);
    GUITest::EventLog events;
    events.Attach(*passing);
    Frame();
    ASSERT_TRUE(other->IsFocused());

    PointAt(130, 130);
    Frame();
    Press(PAL::VK_LeftButton);
    EXPECT_NE(std::string::npos, events.Take().find("down0"));
    EXPECT_TRUE(holder->IsFocused());
    EXPECT_FALSE(other->IsFocused());
    EXPECT_EQ(holder.Get(), hud->GetSelectedControl());
    EXPECT_EQ(holder.Get(), root->GetRememberedSelection());
    Release(PAL::VK_LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Roots, ControlEvents, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "Forms" : "Controls"); });
