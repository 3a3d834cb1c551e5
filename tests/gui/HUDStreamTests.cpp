// Clearing the HUD at a level switch, and the GUI state stream: the fields
// in their order, what a round trip restores, and streams that are cut or
// name objects of the wrong class.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "GUITestSupport.h"
#include "GUI_Control.h"
#include "GUI_Cursor.h"
#include "GUI_CursorManager.h"
#include "GUI_Form.h"
#include "GUI_Graphics.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <vector>

using Core::SmartPointer;
using GUI::HUD;

namespace GUITest
{
    // A control whose record is empty and that notes whether the HUD was
    // loading when its Load ran.
    class LoadProbe : public GUI::Control
    {
        LUMORA_DECLARE_CLASS(LoadProbe)

    public:
        LoadProbe() : GUI::Control(Math::Vector2D(), 10.0f, 10.0f) {}
        void Load(Core::File* file) override
        {
            GUI::Control::Load(file);
            HUD* hud = HUD::GetInstance();
            sawLoading = hud != nullptr && hud->IsLoading();
        }
        static bool sawLoading;
    };
    bool LoadProbe::sawLoading = false;
}
LUMORA_IMPLEMENT_CLASS(GUITest::LoadProbe, "GUITest::LoadProbe")

namespace
{
    class HUDState : public GUITest::GUIFixture
    {
    protected:
        HUDState() { GUI::DepthCounter = 0.0f; }

        // Takes the bytes of a stream into a new stream that reads them.
        static std::unique_ptr<Core::MemoryFile> Reading(const Core::MemoryFile& written, std::size_t size)
        {
            return std::unique_ptr<Core::MemoryFile>(new Core::MemoryFile(written.GetData(), std::uint32_t(size)));
        }
        static std::unique_ptr<Core::MemoryFile> Reading(const Core::MemoryFile& written)
        {
            return Reading(written, written.GetSize());
        }

        // A whole GUI state written field by field: one list entry in the
        // forms when one is given, the default and the manager's cursor,
        // the flags, the depth counter, the drawing state of `graphics`
        // and the mouse position.
        static void WriteState(Core::File& file, Core::Object* form, Core::Object* defaultCursor,
                               Core::Object* managerCursor, const GUI::Graphics& graphics,
                               const Math::Vector2D& mouse)
        {
            file.WriteValue<std::uint32_t>(form != nullptr ? 1 : 0);
            if (form != nullptr)
                file.WriteObject(form);
            for (int list = 0; list < 3; ++list)
                file.WriteValue<std::uint32_t>(0);
            file.WriteObject(defaultCursor);
            for (int slot = 0; slot < 7; ++slot)
                file.WriteObject(nullptr);
            file.WriteValue(false); // cursor switched off
            file.WriteValue(true);  // system pointer shown
            file.WriteValue(7.5f);  // depth counter
            graphics.Save(file);
            file.WriteObject(managerCursor);
            file << mouse;
        }

        // Everything a failed load must leave as the HUD had it.
        static void ExpectUntouched(const HUD& hud, GUI::Cursor* defaultCursor, GUI::Cursor* managerCursor)
        {
            EXPECT_TRUE(hud.GetForms().empty() && hud.GetFormsToRemove().empty() && hud.GetControls().empty() &&
                        hud.GetControlsToDestroy().empty());
            EXPECT_EQ(defaultCursor, hud.GetDefaultCursor().Get());
            EXPECT_EQ(managerCursor, hud.GetCursorManager()->GetCursor().Get());
            EXPECT_TRUE(hud.IsCursorVisible());
            EXPECT_FALSE(hud.IsSystemCursorShown());
            EXPECT_EQ(0.0f, GUI::DepthCounter);
            EXPECT_EQ(1.0f, hud.GetGraphics()->GetOpacity());
            EXPECT_FALSE(hud.IsLoading());
            EXPECT_EQ(hud.GetCursorManager().Get(), GUI::CursorManager::GetInstance());
        }
    };
}

TEST_F(HUDState, ClearEmptiesListsSlotsAndQueueAndKeepsTheCursorSetUp)
{
    HUD hud;
    hud.Update(0.016f);
    hud.Update(0.016f); // the cursor is queued, not rendered
    ASSERT_EQ(1, QueuedScreenObjects());
    hud.ShowCursor(false);
    MoveMouse(-20, 10);
    hud.Update(0.016f);
    ASSERT_TRUE(hud.IsSystemCursorShown());

    SmartPointer<GUI::Form> form(LUMORA_NEW GUI::Form);
    SmartPointer<GUI::Control> control(LUMORA_NEW GUI::Control(Math::Vector2D(5, 5), 20, 20));
    hud.AddForm(form.Get());
    hud.RegisterControl(control.Get());
    hud.QueueDestroy(control.Get());
    hud.SetSelectedControl(control.Get());
    hud.SetModalForm(control.Get());
    hud.AddForm(form.Get());
    hud.RemoveForm(form.Get());
    ASSERT_FALSE(hud.GetForms().empty() || hud.GetFormsToRemove().empty() || hud.GetControls().empty() ||
                 hud.GetControlsToDestroy().empty());

    GUI::Cursor* const defaultCursor = hud.GetDefaultCursor().Get();
    GUI::Cursor* const managerCursor = hud.GetCursorManager()->GetCursor().Get();
    GUI::Graphics* const graphics = hud.GetGraphics();
    input.source.visibilityCalls.clear();
    hud.Clear();

    EXPECT_TRUE(hud.GetForms().empty() && hud.GetFormsToRemove().empty() && hud.GetControls().empty() &&
                hud.GetControlsToDestroy().empty());
    for (GUI::Control* slot : {hud.GetActiveForm(), hud.GetSelectedControl(), hud.GetKeyboardFocus(),
                               hud.GetCaptureControl(), hud.GetHoverControl(), hud.GetPendingTopForm(),
                               hud.GetModalForm()})
        EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(0, QueuedScreenObjects());
    EXPECT_FALSE(hud.IsSystemCursorShown());
    EXPECT_EQ("H", input.source.visibilityCalls);
    EXPECT_FALSE(hud.IsCursorVisible());
    EXPECT_EQ(defaultCursor, hud.GetDefaultCursor().Get());
    EXPECT_EQ(managerCursor, hud.GetCursorManager()->GetCursor().Get());
    EXPECT_EQ(graphics, hud.GetGraphics());
    EXPECT_EQ(graphics, GUI::CurrentGraphics);
    EXPECT_FALSE(hud.IsLoading());
    // The released form and control are the test's again alone.
    EXPECT_EQ(1, form->GetReferenceCount());
    EXPECT_EQ(1, control->GetReferenceCount());
}

TEST_F(HUDState, ReadInTheStreamsFieldOrder)
{
    HUD source;
    GUI::Graphics& drawn = *source.GetGraphics();
    drawn.SetColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
    drawn.SetOpacity(0.5f);
    SmartPointer<GUI::Cursor> cursor(LUMORA_NEW GUI::Cursor(GUI::GetCursorPath(Core::String("Hand.png"))));
    cursor->SetHotSpot(Math::Vector2D(3, 4));
    Core::MemoryFile written;
    WriteState(written, nullptr, cursor.Get(), cursor.Get(), drawn, Math::Vector2D(10.7f, 20.2f));

    HUD hud;
    hud.Clear();
    input.source.setCursorCalls = 0;
    input.source.visibilityCalls.clear();
    hud.Load(*Reading(written));

    EXPECT_FALSE(hud.IsCursorVisible());
    EXPECT_TRUE(hud.IsSystemCursorShown());
    EXPECT_EQ("S", input.source.visibilityCalls); // the pointer follows the loaded flag
    EXPECT_EQ(7.5f, GUI::DepthCounter);
    EXPECT_EQ(Math::Color(0.25f, 0.5f, 0.75f, 1.0f), hud.GetGraphics()->GetColor());
    EXPECT_EQ(0.5f, hud.GetGraphics()->GetOpacity());
    // One cursor, read once and referred back to.
    ASSERT_NE(nullptr, hud.GetDefaultCursor().Get());
    EXPECT_EQ(hud.GetDefaultCursor().Get(), hud.GetCursorManager()->GetCursor().Get());
    EXPECT_EQ(Math::Vector2D(3, 4), hud.GetDefaultCursor()->GetHotSpot());
    EXPECT_EQ(cursor->GetFileName(), hud.GetDefaultCursor()->GetFileName());
    EXPECT_EQ(cursor->GetFileName(), hud.GetDefaultCursor()->GetTexture()->GetFileName());
    // The fractions of the stored mouse position are dropped.
    EXPECT_EQ(1, input.source.setCursorCalls);
    EXPECT_EQ(ScreenX(10), input.source.cursorX);
    EXPECT_EQ(ScreenY(20), input.source.cursorY);
    EXPECT_FALSE(hud.IsLoading());
}

TEST_F(HUDState, RoundTripRestoresFlagsDepthDrawingStateAndTheManagersCursor)
{
    HUD saved;
    MoveMouse(-5, 40);
    saved.Update(0.016f); // pointer shown, default cursor chosen
    saved.ShowCursor(false);
    GUI::DepthCounter = 3.0f;
    saved.GetGraphics()->SetDepth(12.0f);
    saved.GetGraphics()->SetSmooth(true);
    saved.GetGraphics()->SetClipRectangle(GUI::NRectangle(1, 2, 3, 4));
    ASSERT_EQ(saved.GetDefaultCursor().Get(), saved.GetCursorManager()->GetCursor().Get());
    Core::MemoryFile written;
    saved.Save(written);

    HUD loaded;
    loaded.Clear();
    GUI::DepthCounter = 0.0f;
    loaded.Load(*Reading(written));
    EXPECT_FALSE(loaded.IsCursorVisible());
    EXPECT_TRUE(loaded.IsSystemCursorShown());
    EXPECT_EQ(3.0f, GUI::DepthCounter);
    EXPECT_EQ(12.0f, loaded.GetGraphics()->GetDepth());
    EXPECT_TRUE(loaded.GetGraphics()->IsSmooth());
    EXPECT_EQ(GUI::NRectangle(1, 2, 3, 4), loaded.GetGraphics()->GetClipRectangle());
    // The default cursor came back as one object that the manager shows too.
    EXPECT_NE(saved.GetDefaultCursor().Get(), loaded.GetDefaultCursor().Get());
    EXPECT_EQ(loaded.GetDefaultCursor().Get(), loaded.GetCursorManager()->GetCursor().Get());
    EXPECT_EQ(saved.GetDefaultCursor()->GetFileName(), loaded.GetDefaultCursor()->GetFileName());
    EXPECT_EQ(Math::Vector2D(0, 32), loaded.GetDefaultCursor()->GetHotSpot());
    EXPECT_EQ(ScreenX(0), input.source.cursorX); // the saved (clamped) position
    EXPECT_EQ(ScreenY(40), input.source.cursorY);
}

TEST_F(HUDState, LoadedControlsAreListedAndSeeTheHUDLoading)
{
    HUD saved;
    SmartPointer<GUITest::LoadProbe> probe(LUMORA_NEW GUITest::LoadProbe);
    saved.RegisterControl(probe.Get());
    saved.SetActiveForm(probe.Get());
    Core::MemoryFile written;
    saved.Save(written);

    HUD loaded;
    GUITest::LoadProbe::sawLoading = false;
    std::unique_ptr<Core::MemoryFile> reading = Reading(written);
    loaded.Load(*reading);
    EXPECT_TRUE(GUITest::LoadProbe::sawLoading);
    EXPECT_FALSE(loaded.IsLoading());
    ASSERT_EQ(1u, loaded.GetControls().size());
    EXPECT_NE(probe.Get(), loaded.GetControls()[0]);
    EXPECT_EQ(loaded.GetControls()[0], loaded.GetActiveForm());
    // The control list and the slots count nothing: read alone, with no
    // form to own it, the control goes with the stream and leaves both.
    reading.reset();
    EXPECT_TRUE(loaded.GetControls().empty());
    EXPECT_EQ(nullptr, loaded.GetActiveForm());
}

TEST_F(HUDState, ObjectsOfTheWrongClassAreNotTaken)
{
    HUD hud;
    hud.Update(0.016f); // the manager shows the default cursor
    GUI::Cursor* const defaultCursor = hud.GetDefaultCursor().Get();
    SmartPointer<GUI::Cursor> cursor(LUMORA_NEW GUI::Cursor);
    SmartPointer<GUI::CursorManager> manager(LUMORA_NEW GUI::CursorManager);
    GUI::CursorManager::SetInstance(hud.GetCursorManager().Get());
    struct Case
    {
        const char* name;
        Core::Object* form;
        Core::Object* defaultCursor;
        Core::Object* managerCursor;
    };
    const Case cases[] = {
        {"a cursor among the forms", cursor.Get(), cursor.Get(), cursor.Get()},
        {"a manager as the default cursor", nullptr, manager.Get(), cursor.Get()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Core::MemoryFile written;
        WriteState(written, c.form, c.defaultCursor, c.managerCursor, *hud.GetGraphics(), Math::Vector2D(1, 1));
        input.source.setCursorCalls = 0;
        {
            std::unique_ptr<Core::MemoryFile> reading = Reading(written);
            hud.Load(*reading);
            EXPECT_TRUE(reading->HasError());
        }
        ExpectUntouched(hud, defaultCursor, defaultCursor);
        EXPECT_EQ(0, input.source.setCursorCalls);
    }

    // What came before the wrong object is taken; it and the rest are not.
    Core::MemoryFile written;
    WriteState(written, nullptr, cursor.Get(), manager.Get(), *hud.GetGraphics(), Math::Vector2D(1, 1));
    {
        std::unique_ptr<Core::MemoryFile> reading = Reading(written);
        hud.Load(*reading);
    }
    EXPECT_NE(defaultCursor, hud.GetDefaultCursor().Get());
    EXPECT_FALSE(hud.IsCursorVisible());
    EXPECT_EQ(defaultCursor, hud.GetCursorManager()->GetCursor().Get());
    EXPECT_EQ(hud.GetCursorManager().Get(), GUI::CursorManager::GetInstance());
    EXPECT_EQ(0, input.source.setCursorCalls);
}

TEST_F(HUDState, ListCountsAskForNoMoreThanTheStreamHolds)
{
    HUD hud;
    GUI::Cursor* const defaultCursor = hud.GetDefaultCursor().Get();
    for (std::size_t nulls : {std::size_t(0), std::size_t(1000)})
    {
        Core::MemoryFile written;
        written.WriteValue<std::uint32_t>(0xFFFFFFFFu);
        for (std::size_t i = 0; i < nulls; ++i)
            written.WriteObject(nullptr);
        hud.Load(*Reading(written));
        ExpectUntouched(hud, defaultCursor, nullptr);
    }
}

TEST_F(HUDState, EveryCutOfASavedStateLoadsWithoutHarm)
{
    HUD saved;
    saved.Update(0.016f);
    Core::MemoryFile written;
    saved.Save(written);

    HUD hud;
    GUI::Cursor* const defaultCursor = hud.GetDefaultCursor().Get();
    for (std::size_t size = 0; size < written.GetSize(); ++size)
    {
        input.source.setCursorCalls = 0;
        hud.Load(*Reading(written, size));
        EXPECT_EQ(0, input.source.setCursorCalls) << size;
        EXPECT_TRUE(hud.GetForms().empty() && hud.GetControls().empty()) << size;
        ASSERT_NE(nullptr, hud.GetDefaultCursor().Get()) << size;
        // Either the HUD's own default cursor or the whole one read back.
        if (hud.GetDefaultCursor().Get() != defaultCursor)
        {
            EXPECT_EQ(saved.GetDefaultCursor()->GetFileName(), hud.GetDefaultCursor()->GetFileName()) << size;
        }
        EXPECT_EQ(hud.GetCursorManager().Get(), GUI::CursorManager::GetInstance());
    }
}

TEST_F(HUDState, FormsLeaveTheControlListAtOnceAndTheFormsAtTheNextUpdate)
{
    HUD hud;
    GUI::Form* form = LUMORA_NEW GUI::Form;
    form->SetName(Core::String("Options"));
    hud.AddForm(form); // the HUD holds the only references
    hud.AddForm(form);
    EXPECT_EQ(2u, hud.GetForms().size());
    // Its close button was registered as the form took it in.
    EXPECT_EQ(2, std::count(hud.GetControls().begin(), hud.GetControls().end(), form));
    EXPECT_EQ(form, hud.FindForm(Core::String("Options")));
    EXPECT_EQ(nullptr, hud.FindForm(Core::String("Other")));
    EXPECT_EQ(form, hud.GetActiveForm());
    EXPECT_EQ(form, hud.GetKeyboardFocus());

    // Coming to the front would fold the two entries into one.
    EXPECT_EQ(form, hud.GetPendingTopForm());
    hud.SetPendingTopForm(nullptr);
    form->Destroy();
    hud.Update(0.016f);
    EXPECT_TRUE(hud.GetControls().empty());
    EXPECT_EQ(nullptr, hud.GetActiveForm());
    EXPECT_EQ(nullptr, hud.GetKeyboardFocus());
    EXPECT_EQ(2u, hud.GetForms().size());
    EXPECT_EQ(1u, hud.GetFormsToRemove().size());
    hud.Update(0.016f); // every occurrence goes, and the form with them
    EXPECT_TRUE(hud.GetForms().empty());
    EXPECT_TRUE(hud.GetFormsToRemove().empty());
    EXPECT_EQ(nullptr, hud.FindForm(Core::String("Options")));
}
