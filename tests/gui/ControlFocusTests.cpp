// Tab order and keyboard focus: the sorted tab list, the first-update
// focus, moving the focus on when the focused control is hidden or
// disabled, the Tab and Enter keys, and selection.
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Control.h"
#include "GUI_HUD.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Core::SmartPointer;
using GUI::Control;

namespace
{
    const int VK_Tab = 0x09;
    const int VK_Return = 0x0D;

    class ControlFocus : public GUITest::ControlFixture
    {
    protected:
        // A root with `count` children side by side, 50 by 50 each, updated
        // once (which focuses the first tab stop).
        void Build(int count)
        {
            root = AddRoot(0, 0, 400, 100);
            for (int i = 0; i < count; ++i)
            {
                children.push_back(AddChild(*root, float(60 * i), 0, 50, 50));
                children.back()->SetName(Core::String(1, char('a' + i)));
            }
            Frame();
        }

        // The names of the tab list in order.
        std::string TabOrder() const
        {
            std::string order;
            for (const SmartPointer<Control>& entry : root->GetTabList())
                order += entry->GetName().c_str();
            return order;
        }

        // The names of the children whose focused flag is set.
        std::string Focused() const
        {
            std::string names;
            for (const SmartPointer<Control>& child : children)
                if (child->IsFocused())
                    names += child->GetName().c_str();
            return names;
        }

        SmartPointer<Control> root;
        std::vector<SmartPointer<Control>> children;
    };
}

TEST_F(ControlFocus, TabListKeepsTheOrderOfEqualIndicesAndNumbersItsEntries)
{
    Build(2);
    EXPECT_EQ("ab", TabOrder());
    EXPECT_EQ(0, children[0]->GetTabIndex());
    EXPECT_EQ(1, children[1]->GetTabIndex());
    // A third default child has index 0, below the 1 that the last sort gave
    // the second: it sorts before it.
    children.push_back(AddChild(*root, 120, 0, 50, 50));
    children.back()->SetName(Core::String("c"));
    EXPECT_EQ("acb", TabOrder());
}

TEST_F(ControlFocus, SetTabIndexTakesEffectAtTheNextSort)
{
    Build(3);
    children[2]->SetTabIndex(-5);
    children[0]->SetTabIndex(7);
    EXPECT_EQ("acb", TabOrder());
    // Adding a tab stop sorts the list.
    children.push_back(AddChild(*root, 200, 0, 50, 50));
    children.back()->SetName(Core::String("d"));
    EXPECT_EQ("cdba", TabOrder());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, root->GetTabList()[std::size_t(i)]->GetTabIndex());

    // Leaving and joining the tab order sorts it again; d comes back with
    // the index 1 it was given, after a's equal one.
    children[1]->SetTabIndex(9);
    children[3]->SetTabStop(false);
    EXPECT_EQ("cab", TabOrder());
    children[3]->SetTabStop(true);
    EXPECT_EQ("cadb", TabOrder());
}

TEST_F(ControlFocus, FirstUpdateFocusesTheFirstEligibleTabStop)
{
    root = AddRoot(0, 0, 400, 100);
    children.push_back(AddChild(*root, 0, 0, 50, 50));
    children.push_back(AddChild(*root, 60, 0, 50, 50));
    children[0]->SetName(Core::String("a"));
    children[1]->SetName(Core::String("b"));
    children[0]->SetVisible(false);
    Frame();
    EXPECT_EQ("b", Focused());
    EXPECT_EQ(1, root->GetTabPosition());
    EXPECT_EQ(1, root->GetPreviousTabPosition());
    EXPECT_EQ(children[1].Get(), hud->GetKeyboardFocus());
}

TEST_F(ControlFocus, HidingOrDisablingTheFocusedChildMovesTheFocusOn)
{
    struct Case
    {
        const char* name;
        void (*change)(Control&);
        std::string focusedAfter; // the focused flags after the change
    };
    const Case cases[] = {
        // A disabled control is not deactivated: it keeps its flag.
        {"disabled", [](Control& c) { c.SetEnabled(false); }, "ab"},
        {"hidden", [](Control& c) { c.SetVisible(false); }, "b"},
        // Shown again while focused: the focus moves on all the same.
        {"shown", [](Control& c) { c.SetVisible(true); }, "b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        children.clear();
        Build(2);
        ASSERT_EQ("a", Focused());
        c.change(*children[0]);
        EXPECT_EQ(c.focusedAfter, Focused());
        EXPECT_EQ(children[1].Get(), hud->GetKeyboardFocus());
        EXPECT_EQ(1, root->GetTabPosition());
        EXPECT_EQ(0, root->GetPreviousTabPosition());
    }
}

TEST_F(ControlFocus, DisablingTheOnlyEligibleChildLeavesTheFocus)
{
    Build(2);
    children[1]->SetEnabled(false);
    children[0]->SetEnabled(false);
    EXPECT_EQ(children[0].Get(), hud->GetKeyboardFocus());
    EXPECT_EQ(0, root->GetTabPosition());
    EXPECT_EQ("a", Focused());
}

TEST_F(ControlFocus, TabOnTheActiveRootMovesToTheNextStopAndWraps)
{
    Build(3); // tab order a, c, b
    children[2]->SetEnabled(false);
    ASSERT_EQ(root.Get(), hud->GetActiveForm());
    TapKey(VK_Tab);
    EXPECT_EQ("b", Focused());
    EXPECT_EQ(children[1].Get(), hud->GetKeyboardFocus());
    TapKey(VK_Tab);
    EXPECT_EQ("a", Focused());

    // Only the active root reacts.
    hud->SetActiveForm(nullptr);
    TapKey(VK_Tab);
    EXPECT_EQ("a", Focused());
}

TEST_F(ControlFocus, EnterClicksTheFocusedControlWhereverTheMouseIs)
{
    Build(2);
    GUITest::EventLog first, second;
    first.Attach(*children[0]);
    second.Attach(*children[1]);
    PointAt(700, 500);
    Frame();
    TapKey(VK_Return);
    EXPECT_EQ("click", first.Take());
    EXPECT_EQ("", second.Take());

    // A disabled control keeps its flag, and Enter still clicks it; one that
    // does not click on Enter does not.
    children[0]->SetEnabled(false);
    TapKey(VK_Return);
    EXPECT_EQ("click", first.Take());
    EXPECT_EQ("click", second.Take());
    children[1]->SetClickOnEnter(false);
    TapKey(VK_Return);
    EXPECT_EQ("", second.Take());
}

TEST_F(ControlFocus, SelectAndRestoreSelectionRememberTheChild)
{
    Build(2);
    children[1]->Select();
    EXPECT_EQ(children[1].Get(), hud->GetSelectedControl());
    EXPECT_EQ(children[1].Get(), root->GetRememberedSelection());

    hud->SetSelectedControl(nullptr);
    root->RestoreSelection();
    EXPECT_EQ(children[1].Get(), hud->GetSelectedControl());

    // Not while hidden; forgotten once it is no child any more.
    hud->SetSelectedControl(nullptr);
    children[1]->SetVisible(false);
    root->RestoreSelection();
    EXPECT_EQ(nullptr, hud->GetSelectedControl());
    EXPECT_EQ(children[1].Get(), root->GetRememberedSelection());
    children[1]->Destroy();
    Frame();
    Frame();
    EXPECT_EQ(nullptr, root->GetRememberedSelection());
}

TEST_F(ControlFocus, TabPositionsTheListNoLongerHasAreHarmless)
{
    Build(3);
    TapKey(VK_Tab);
    TapKey(VK_Tab); // the third entry is current
    children[2]->Destroy();
    children[1]->Destroy();
    Frame();
    Frame();
    ASSERT_EQ(1u, root->GetTabList().size());
    EXPECT_FALSE(root->SelectTabStop(5));
    EXPECT_FALSE(root->SelectTabStop(-3));
    TapKey(VK_Tab);
    EXPECT_EQ(0, root->GetTabPosition());
    EXPECT_TRUE(children[0]->IsFocused());
}
