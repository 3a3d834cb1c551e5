// The control record: its fields in order, a tree read back with every
// reference resolved to the loaded controls, the font looked up again, no
// handlers after loading; and GUI states whose trees loop or disagree, which
// the HUD refuses.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "GUITestSupport.h"
#include "GUI_Control.h"
#include "GUI_Form.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Core::SmartPointer;
using GUI::Control;
using GUI::NRectangle;

namespace GUITest
{
    // A control whose every field the test can set, counting its font
    // changes.
    class RecordProbe : public GUI::Control
    {
        LUMORA_DECLARE_CLASS(RecordProbe)

    public:
        // A 10 by 10 control at the origin; each test sets only the fields it needs, and Fill
        // overwrites them all.
        RecordProbe() : Control(Math::Vector2D(), 10, 10) {}
        // Counted so the load test can show that reading a record looks the font up again without
        // raising this hook: the count stays 0.
        void OnFontChanged() override { ++fontChanges; }

        // A distinct value in every field of the record.
        void Fill()
        {
            // The values rise in the order the record writes them, so each run of floats can be
            // checked as one counted sequence and a misplaced field shows up as an out-of-order
            // number. The color parts are eighths and sixteenths, which a float holds exactly, so
            // the exact comparisons hold.
            position = Math::Vector2D(1, 2);
            rectangle = NRectangle(3, 4, 5, 6);
            clientRectangle = NRectangle(7, 8, 9, 10);
            visibleRectangle = NRectangle(11, 12, 13, 14);
            visibleClientRectangle = NRectangle(15, 16, 17, 18);
            name = "named";
            modulationColor = Math::Color(0.125f, 0.25f, 0.375f, 0.5f);
            textModulationColor = Math::Color(0.625f, 0.75f, 0.875f, 0.0625f);
            opacity = 0.9375f;
            // The five flags alternate, so the record holds them as the bytes 0 1 0 1 0. Swapping
            // any two neighbors would change that pattern.
            visible = false;
            enabled = true;
            tabStop = false;
            focused = true;
            firstUpdatePending = false;
            tabIndex = 19;
            text = "text";
            fontName = "font";
            skinName = "skin";
            depth = 20.5f;
            clipMode = 1;
            tabPosition = 21;
            previousTabPosition = 22;
            width = 23;
            height = 24;
            previousMousePosition = Math::Vector2D(25, 26);
            // The mouse flags read 1 0 1 1 and the later pair (click on Enter, hovered) reads 0 1,
            // again so a swap shows.
            mouseInside = true;
            pressedHere = false;
            passesToParent = true;
            clickPending = true;
            doubleClickMinTime = 27;
            doubleClickMaxTime = 28;
            clickTimer = 29;
            clickOnEnter = false;
            hovered = true;
            mousePosition = Math::Vector2D(30, 31);
        }
        // Sets only the stored name, without loading a font or raising OnFontChanged as SetFont
        // does. This lets the stream tests put any name, even one that names no font, into the
        // record.
        void SetFontName(const char* name_) { fontName = name_; }
        // Writes the raw pointer with no check that the control is a child, so a test can store a
        // child to bring to the front that is a stranger or the form itself.
        void SetPendingFront(Control* child) { pendingFrontChild = child; }
        // Appends to the counted removal list directly, so a test can make the list name any
        // control, the probe itself included.
        void LinkRemoval(Control* child) { childrenToRemove.push_back(SmartPointer<Control>(child)); }
        // Links set without the checks of AddControl.
        void LinkParent(Control* parent_) { parent = parent_; }
        // Appends to the counted child list without setting the child's parent or touching the tab
        // list. The loop and mismatch cases depend on this.
        void LinkChild(Control* child) { children.push_back(SmartPointer<Control>(child)); }
        void LinkTabEntry(Control* child) { tabList.push_back(SmartPointer<Control>(child)); }
        // Points last-added at any control, even one that is not a child.
        void SetLastAdded(Control* child) { lastAddedChild = child; }
        // Clears the parent link and the counted child list. Controls the test linked into a loop
        // then no longer hold each other and can free when their smart pointers go.
        void DropLinks()
        {
            parent = nullptr;
            children.clear();
        }
        // Clears the two other counted lists that LinkTabEntry and LinkRemoval fill. DropLinks
        // leaves them alone.
        void DropLists()
        {
            tabList.clear();
            childrenToRemove.clear();
        }

        int fontChanges = 0;
    };
}
LUMORA_IMPLEMENT_CLASS(GUITest::RecordProbe, "GUITest::RecordProbe")

namespace
{
    using GUITest::RecordProbe;

    // Reads a record field by field.
    class FieldReader
    {
    public:
        // Reads from the start of the written bytes through a second file, so each accessor
        // consumes the next field in record order.
        explicit FieldReader(const Core::MemoryFile& written) : file(written.GetData(), written.GetSize()) {}
        float F()
        {
            float value = 0;
            file.ReadValue(value);
            return value;
        }
        std::int32_t I()
        {
            std::int32_t value = 0;
            file.ReadValue(value);
            return value;
        }
        std::uint32_t U()
        {
            std::uint32_t value = 0;
            file.ReadValue(value);
            return value;
        }
        // Turns each byte into a digit character. Flags then read as a string such as "01010", and
        // an absent reference reads as "0".
        std::string Bytes(int count)
        {
            std::string bytes;
            for (int i = 0; i < count; ++i)
            {
                std::uint8_t value = 0;
                file.ReadValue(value);
                bytes += char('0' + value);
            }
            return bytes;
        }
        std::string S()
        {
            Core::String text;
            Core::ReadString(file, text);
            return text.c_str();
        }
        std::vector<float> Floats(int count)
        {
            std::vector<float> values;
            for (int i = 0; i < count; ++i)
                values.push_back(F());
            return values;
        }
        // Tries to read one more byte; true means that read failed. The record therefore ended
        // exactly after the last field the test checked.
        bool AtEnd()
        {
            std::uint8_t extra = 0;
            file.Read(&extra, 1);
            return file.HasError();
        }
        Core::MemoryFile file;
    };

    // The whole written contents as a string, so two writes can be compared byte for byte.
    std::string Bytes(const Core::MemoryFile& file)
    {
        return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
    }

    class ControlRecord : public GUITest::ControlFixture
    {
    protected:
        // A fresh file over the written bytes, held on the heap so a test can drop it after
        // loading. Everything checked afterwards then owes nothing to the stream.
        static std::unique_ptr<Core::MemoryFile> Reading(const Core::MemoryFile& written)
        {
            return std::unique_ptr<Core::MemoryFile>(new Core::MemoryFile(written.GetData(), written.GetSize()));
        }
    };
}

TEST_F(ControlRecord, FieldsAreWrittenInOrder)
{
    SmartPointer<RecordProbe> control(LUMORA_NEW RecordProbe);
    control->Fill();
    Core::MemoryFile written;
    written.WriteObject(control.Get());

    FieldReader r(written);
    // A leading byte and the class name come before the control's own fields. The embedded cursor
    // starts with the same pair further on.
    EXPECT_EQ("1", r.Bytes(1));
    EXPECT_EQ("GUITest::RecordProbe", r.S());
    EXPECT_EQ(1u, r.U());
    // Position (2 floats) and the rectangle, client, visible and visible-client rectangles (4
    // each) make 18 floats, numbered 1 to 18 by Fill.
    EXPECT_EQ(std::vector<float>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}), r.Floats(18));
    EXPECT_EQ(0u, r.U());            // children
    EXPECT_EQ(0u, r.U());            // children to remove
    // With no parent, last added child or remembered selection, each reference is written as a
    // single 0 byte.
    EXPECT_EQ("000", r.Bytes(3));    // parent, last added child, remembered selection
    EXPECT_EQ("named", r.S());
    EXPECT_EQ("1", r.Bytes(1));      // the cursor, in full
    EXPECT_EQ("GUI::Cursor", r.S());
    // The cursor a new control gets: a 2, its hot spot (0, 32) and its path under the cursors
    // folder.
    EXPECT_EQ(2u, r.U());
    EXPECT_EQ(std::vector<float>({0, 32}), r.Floats(2));
    EXPECT_EQ(GUI::GetCursorPath(Core::String("Arrow.png")).c_str(), r.S());
    // Modulation color then text modulation color, four parts each.
    EXPECT_EQ(std::vector<float>({0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 0.0625f}), r.Floats(8));
    EXPECT_EQ(0.9375f, r.F());
    EXPECT_EQ("01010", r.Bytes(5));  // visible, enabled, tab stop, focused, first update
    EXPECT_EQ(19, r.I());
    EXPECT_EQ("text", r.S());
    EXPECT_EQ("font", r.S());
    EXPECT_EQ("skin", r.S());
    EXPECT_EQ(20.5f, r.F());
    // Clip mode, then tab position and previous tab position.
    EXPECT_EQ(1, r.I());
    EXPECT_EQ(21, r.I());
    EXPECT_EQ(22, r.I());
    EXPECT_EQ("0", r.Bytes(1));      // user data
    EXPECT_EQ(0u, r.U());            // tab list
    // Width, height and the previous mouse position.
    EXPECT_EQ(std::vector<float>({23, 24, 25, 26}), r.Floats(4));
    EXPECT_EQ("1011", r.Bytes(4));   // mouse inside, pressed, passes on, click pending
    // Double-click minimum and maximum time, then the click timer.
    EXPECT_EQ(std::vector<float>({27, 28, 29}), r.Floats(3));
    EXPECT_EQ("01", r.Bytes(2));     // click on Enter, hovered
    EXPECT_EQ(std::vector<float>({30, 31}), r.Floats(2));
    EXPECT_EQ("0", r.Bytes(1));      // pending front child
    // The pending front child is the last field; nothing may follow it.
    EXPECT_TRUE(r.AtEnd());
}

TEST_F(ControlRecord, LoadedControlMatchesLooksItsFontUpAndHasNoHandlers)
{
    SmartPointer<RecordProbe> control(LUMORA_NEW RecordProbe);
    control->Fill();
    // The log's handlers sit on the original only. The checks below show that none of them come
    // across with the record.
    GUITest::EventLog log;
    log.Attach(*control);
    Core::MemoryFile written;
    written.WriteObject(control.Get());

    std::unique_ptr<Core::MemoryFile> reading = Reading(written);
    SmartPointer<RecordProbe> loaded(dynamic_cast<RecordProbe*>(reading->ReadObject()));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(reading->HasError());
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    // Writing the copy again gives the same bytes, so every field survived the round trip
    // unchanged.
    EXPECT_EQ(Bytes(written), Bytes(again));

    ASSERT_TRUE(loaded->GetFont());
    // The stored name "font" is looked up again under the fonts folder when the record is read.
    EXPECT_EQ(GUI::GetFontPath(Core::String("font")), loaded->GetFont()->GetFontName());
    // The font is restored without the hook, so a control that reacts to font changes does no work
    // while loading.
    EXPECT_EQ(0, loaded->fontChanges);
    EXPECT_TRUE(loaded->GetClickEvent().empty() && loaded->GetMouseDownEvent().empty() &&
                loaded->GetResizeEvent().empty() && loaded->GetMouseMoveEvent().empty());
    // Raising events on the copy reaches no handler: the log still holds nothing.
    loaded->OnClick();
    loaded->OnResize();
    EXPECT_EQ("", log.Take());
}

TEST_F(ControlRecord, StoredFontNameOutsideTheFontsFolderLoadsNoFont)
{
    // Each name is kept as it was written, but no font is loaded from it. The names are an empty
    // one, one that climbs out of the folder, and one with a subfolder.
    for (const char* name : {"", "..\\..\\elsewhere", "a/b"})
    {
        SCOPED_TRACE(name);
        SmartPointer<RecordProbe> control(LUMORA_NEW RecordProbe);
        control->SetFontName(name);
        Core::MemoryFile written;
        written.WriteObject(control.Get());
        std::unique_ptr<Core::MemoryFile> reading = Reading(written);
        SmartPointer<Control> loaded(dynamic_cast<Control*>(reading->ReadObject()));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Core::String(name), loaded->GetFontName());
        EXPECT_FALSE(loaded->GetFont());
    }
}

TEST_F(ControlRecord, TreeIsReadBackWithItsReferencesResolved)
{
    SmartPointer<RecordProbe> root(LUMORA_NEW RecordProbe);
    SmartPointer<Control> first = AddChild(*root, 1, 1, 5, 5);
    SmartPointer<Control> second = AddChild(*root, 2, 2, 5, 5);
    first->SetName(Core::String("first"));
    second->SetName(Core::String("second"));
    // The first tab stop takes focus and tab position 0. Selecting the second child then makes it
    // the remembered selection, as the loaded copy shows.
    root->FocusFirstTabStop();
    second->Select();
    root->SetUserData(second.Get());
    // The pending front child is set raw so it survives to the write. An update would otherwise
    // consume it.
    root->SetPendingFront(first.Get());
    Core::MemoryFile written;
    written.WriteObject(root.Get());

    std::unique_ptr<Core::MemoryFile> reading = Reading(written);
    SmartPointer<Control> loaded(dynamic_cast<Control*>(reading->ReadObject()));
    ASSERT_TRUE(loaded);
    // The stream goes before any check, so every reference below must point into the loaded tree,
    // not into objects the stream still holds.
    reading.reset(); // everything loaded is held by the tree itself
    ASSERT_EQ(2, loaded->GetControlsCount());
    Control* loadedFirst = loaded->GetChild(0);
    Control* loadedSecond = loaded->GetChild(1);
    // The loaded children are new objects. References are resolved to them, not to the originals
    // that still exist.
    EXPECT_NE(first.Get(), loadedFirst);
    EXPECT_EQ(Core::String("first"), loadedFirst->GetName());
    EXPECT_EQ(Core::String("second"), loadedSecond->GetName());
    EXPECT_EQ(loaded.Get(), loadedFirst->GetParent());
    EXPECT_EQ(loaded.Get(), loadedSecond->GetParent());
    EXPECT_EQ(loadedSecond, loaded->GetLastAddedChild());
    EXPECT_EQ(loadedSecond, loaded->GetRememberedSelection());
    EXPECT_EQ(loadedSecond, loaded->GetUserData());
    EXPECT_EQ(loadedFirst, loaded->GetPendingFrontChild().Get());
    ASSERT_EQ(2u, loaded->GetTabList().size());
    EXPECT_EQ(loadedFirst, loaded->GetTabList()[0].Get());
    EXPECT_EQ(loadedSecond, loaded->GetTabList()[1].Get());
    EXPECT_TRUE(loadedFirst->IsFocused());
    EXPECT_EQ(0, loaded->GetTabPosition());

    // Every field of every control is as it was.
    Core::MemoryFile again;
    again.WriteObject(loaded.Get());
    // The copy rewritten byte for byte equals the original write, so every field of every control,
    // children included, came back.
    EXPECT_EQ(Bytes(written), Bytes(again));
}

TEST_F(ControlRecord, HUDRefusesAStateWhoseTreesLoopOrDisagree)
{
    struct Case
    {
        const char* name;
        // Links a, b and c (a is the HUD's only listed control).
        void (*link)(RecordProbe& a, RecordProbe& b, RecordProbe& c);
        // Whether the HUD should accept the saved state.
        bool whole;
    };
    const Case cases[] = {
        {"a proper tree",
         [](RecordProbe& a, RecordProbe& b, RecordProbe&)
         {
             a.LinkChild(&b);
             b.LinkParent(&a);
         },
         true},
        {"parents in a loop",
         [](RecordProbe& a, RecordProbe& b, RecordProbe&)
         {
             a.LinkChild(&b);
             b.LinkParent(&a);
             b.LinkChild(&a);
             a.LinkParent(&b);
         },
         false},
        {"a child that names another parent",
         [](RecordProbe& a, RecordProbe& b, RecordProbe& c)
         {
             a.LinkChild(&b);
             b.LinkParent(&c);
         },
         false},
        {"a parent that does not hold the child",
         [](RecordProbe& a, RecordProbe& b, RecordProbe&) { a.LinkParent(&b); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Core::MemoryFile written;
        {
            SmartPointer<RecordProbe> a(LUMORA_NEW RecordProbe);
            SmartPointer<RecordProbe> b(LUMORA_NEW RecordProbe);
            // This third probe is never registered with the HUD. In the "another parent" case it
            // is reachable only through b's parent link, so the saved state names a parent that
            // does not hold b.
            SmartPointer<RecordProbe> d(LUMORA_NEW RecordProbe);
            c.link(*a, *b, *d);
            std::unique_ptr<GUI::HUD> saved(new GUI::HUD);
            saved->RegisterControl(a.Get());
            saved->SetActiveForm(a.Get());
            // The HUD writes the registered control and the active form, and the links each case
            // set up go with them.
            saved->Save(written);
            saved.reset();
            // Dropping the links by hand lets the looped probes free when the block ends.
            for (RecordProbe* probe : {a.Get(), b.Get(), d.Get()})
                probe->DropLinks();
        }

        std::unique_ptr<GUI::HUD> loading(new GUI::HUD);
        std::unique_ptr<Core::MemoryFile> reading = Reading(written);
        // Load reports true only for the proper tree; every other case is refused.
        EXPECT_EQ(c.whole, loading->Load(*reading));
        if (c.whole)
        {
            ASSERT_EQ(1u, loading->GetControls().size());
            EXPECT_EQ(loading->GetControls()[0], loading->GetActiveForm());
        }
        else
        {
            // A refused state leaves the HUD with no controls, no forms and no active form, rather
            // than half a tree.
            EXPECT_TRUE(loading->GetControls().empty());
            EXPECT_TRUE(loading->GetForms().empty());
            EXPECT_EQ(nullptr, loading->GetActiveForm());
        }
        reading.reset();
        // The HUD is whole and works on.
        loading->Update(0.05f);
    }
}

TEST_F(ControlRecord, DamagedListsAndLinksAreNotTaken)
{
    // Null entries in the lists, and a last added child that is none.
    SmartPointer<RecordProbe> control(LUMORA_NEW RecordProbe);
    SmartPointer<Control> child(LUMORA_NEW Control(Math::Vector2D(), 5, 5));
    SmartPointer<Control> stranger(LUMORA_NEW Control(Math::Vector2D(), 5, 5));
    // A null entry in the child list, a real child beside it, and a null tab entry. AddControl
    // also gives the real child its own tab entry.
    control->LinkChild(nullptr);
    control->AddControl(child);
    control->LinkTabEntry(nullptr);
    // A last added child that is not a child at all. The loaded copy drops it to null.
    control->SetLastAdded(stranger.Get());
    Core::MemoryFile written;
    written.WriteObject(control.Get());
    control->DropLinks();

    std::unique_ptr<Core::MemoryFile> reading = Reading(written);
    SmartPointer<Control> loaded(dynamic_cast<Control*>(reading->ReadObject()));
    ASSERT_TRUE(loaded);
    // Loaded, the null entries are gone and the real child keeps its place in both the child list
    // and the tab list.
    ASSERT_EQ(1, loaded->GetControlsCount());
    EXPECT_NE(nullptr, loaded->GetChild(0));
    ASSERT_EQ(1u, loaded->GetTabList().size());
    EXPECT_TRUE(loaded->GetTabList()[0]);
    EXPECT_EQ(nullptr, loaded->GetLastAddedChild());
    reading.reset();
    // Every walk of the loaded control works.
    loaded->Update(0.05f);
    loaded->UpdateRectangles();
    loaded->ResetDepth();
    loaded->SetEnabled(false);
}


namespace
{
    // Whether a control reaches itself through the counted lists (its
    // children, those to remove, its tab list, its child to bring to the
    // front): a cycle that would never free.
    bool ReachesItself(const Control* start)
    {
        // An iterative depth-first search. It returns true as soon as any path through counted
        // references comes back to start. For example, if b lists b as its child, the first entry
        // popped is b and the answer is true. The seen list stops it from revisiting controls, so
        // loops that do not pass through start still end.
        std::vector<const Control*> pending;
        std::vector<const Control*> seen;
        auto push = [&pending](const Control* from) {
            for (int i = 0; i < from->GetControlsCount(); ++i)
                pending.push_back(from->GetChild(i));
            for (const SmartPointer<Control>& entry : from->GetTabList())
                pending.push_back(entry.Get());
            for (const SmartPointer<Control>& entry : from->GetChildrenToRemove())
                pending.push_back(entry.Get());
            // Pushed even when null; the null is skipped when it is popped.
            pending.push_back(from->GetPendingFrontChild().Get());
        };
        push(start);
        while (!pending.empty())
        {
            const Control* control = pending.back();
            pending.pop_back();
            if (control == start)
                return true;
            if (control == nullptr || std::find(seen.begin(), seen.end(), control) != seen.end())
                continue;
            seen.push_back(control);
            push(control);
        }
        return false;
    }

    // The u32-length-prefixed class names of a stream renamed.
    std::string Renamed(const std::string& bytes, const std::string& from, const std::string& to)
    {
        // Builds the stream form of a name: its length as four bytes in host byte order, then the
        // characters. "GUITest::RecordProbe" becomes the length 20 followed by its 20 characters.
        auto prefixed = [](const std::string& name) {
            const std::uint32_t length = std::uint32_t(name.size());
            return std::string(reinterpret_cast<const char*>(&length), 4) + name;
        };
        const std::string a = prefixed(from), b = prefixed(to);
        std::string result = bytes;
        // Each search resumes just past the text it inserted, so a replacement is never matched
        // again.
        for (std::size_t at = result.find(a); at != std::string::npos; at = result.find(a, at + b.size()))
            result.replace(at, a.size(), b);
        return result;
    }
}

// A damaged state whose lists name the control itself or the form it sits
// in: the link that would close the loop is not taken, so everything the
// stream made frees with it (the sanitizer build's leak check sees any
// cycle), and the HUD drives what is left.
TEST_F(ControlRecord, ListsThatNameTheirOwnControlOrItsFormAreNotTaken)
{
    struct Case
    {
        const char* name;
        // Links the form's child b, and its child c.
        void (*link)(GUI::Form& form, RecordProbe& b, RecordProbe& c);
    };
    const Case cases[] = {
        {"a child list naming its own control", [](GUI::Form&, RecordProbe& b, RecordProbe&) { b.LinkChild(&b); }},
        {"a child list naming the form", [](GUI::Form& form, RecordProbe& b, RecordProbe&) { b.LinkChild(&form); }},
        {"a grandchild naming the form", [](GUI::Form& form, RecordProbe&, RecordProbe& c) { c.LinkChild(&form); }},
        {"a grandchild naming its parent", [](GUI::Form&, RecordProbe& b, RecordProbe& c) { c.LinkChild(&b); }},
        {"a tab list naming the form", [](GUI::Form& form, RecordProbe& b, RecordProbe&) { b.LinkTabEntry(&form); }},
        {"a removal list naming its own control",
         [](GUI::Form&, RecordProbe& b, RecordProbe&) { b.LinkRemoval(&b); }},
        {"a child to the front that is the form",
         [](GUI::Form& form, RecordProbe&, RecordProbe& c) { c.SetPendingFront(&form); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Core::MemoryFile written;
        {
            // The form holds b, and b holds the grandchild, through proper AddControl links. Each
            // case then adds one link that closes a loop.
            SmartPointer<GUI::Form> form(LUMORA_NEW GUI::Form);
            SmartPointer<RecordProbe> b(LUMORA_NEW RecordProbe);
            SmartPointer<RecordProbe> grandchild(LUMORA_NEW RecordProbe);
            form->AddControl(b);
            b->AddControl(grandchild);
            c.link(*form, *b, *grandchild);
            std::unique_ptr<GUI::HUD> saved(new GUI::HUD);
            saved->RegisterControl(form.Get());
            saved->Save(written);
            saved.reset();
            // The saving side's loop is undone by hand.
            for (RecordProbe* probe : {b.Get(), grandchild.Get()})
            {
                probe->DropLinks();
                probe->DropLists();
                probe->SetPendingFront(nullptr);
            }
        }
        // The probes' bytes, and the same state in the toolkit's own
        // classes (as a saved game would hold it).
        const std::string probes = Bytes(written);
        // The same bytes are loaded twice: as probes, and with every class name rewritten to the
        // plain control class. The plain class is how the toolkit's own controls would appear in a
        // saved state.
        for (const std::string& bytes : {probes, Renamed(probes, "GUITest::RecordProbe", "GUI::Control")})
        {
            std::unique_ptr<GUI::HUD> loading(new GUI::HUD);
            {
                Core::MemoryFile reading(bytes.data(), std::uint32_t(bytes.size()));
                // Whether Load accepts or refuses is not checked here. What matters is that no
                // loaded control reaches itself through counted references.
                loading->Load(reading);
            }
            // Each registered control, each form and each form's direct child is searched for a
            // path back to itself.
            for (const Control* control : loading->GetControls())
                EXPECT_FALSE(ReachesItself(control));
            for (const SmartPointer<Control>& form : loading->GetForms())
            {
                EXPECT_FALSE(ReachesItself(form.Get()));
                for (int i = 0; i < form->GetControlsCount(); ++i)
                    EXPECT_FALSE(ReachesItself(form->GetChild(i)));
            }
            loading->Update(0.05f);
        }
    }
}

TEST_F(ControlRecord, EveryCutOfASavedTreeLoadsSafely)
{
    Core::MemoryFile written;
    {
        // A form with two children, one of which has a child of its own. The frame gives each
        // control its rectangles and depth before the save.
        SmartPointer<Control> root = AddRoot(100, 100, 200, 200);
        SmartPointer<Control> child = AddChild(*root, 10, 10, 50, 50);
        AddChild(*child, 5, 5, 10, 10);
        AddChild(*root, 100, 10, 50, 50);
        Frame();
        hud->Save(written);
        hud->Clear();
    }
    // Every cut from 0 bytes up to one byte short of the whole state must be refused.
    for (std::uint32_t size = 0; size < written.GetSize(); ++size)
    {
        hud->Clear();
        {
            Core::MemoryFile reading(written.GetData(), size);
            EXPECT_FALSE(hud->Load(reading)) << size;
        }
        // What is left of it is a forest the HUD can drive.
        EXPECT_TRUE(Control::AreLinksConsistent(hud->GetControls())) << size;
        hud->Update(0.05f);
    }
    hud->Clear();
    Core::MemoryFile reading(written.GetData(), written.GetSize());
    // The uncut state loads, with one form holding its two children.
    EXPECT_TRUE(hud->Load(reading));
    ASSERT_EQ(1u, hud->GetForms().size());
    EXPECT_EQ(2, hud->GetForms()[0]->GetControlsCount());
}
