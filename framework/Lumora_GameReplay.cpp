// Replays: the input of every frame is recorded from a saved starting state
// and written to a file; playing it back loads that state and feeds the
// recorded input and time steps to the frame step again.

#include <cmath>
#include <utility>
#include <vector>

#include "Core_FileReport.h"
#include "Core_MemoryFile.h"
#include "Input_Keyboard.h"
#include "Lumora_Game.h"
#include "Lumora_StreamCounts.h"
#include "PAL_ReplaceFile.h"

namespace Lumora
{

Game::ReplayFrame::ReplayFrame()
    : keyboardChanged(false), mouseChanged(false), mouseHeader(), keyboardChanges(nullptr), mouseChanges(nullptr),
      dt(0.0f)
{
}

// Each frame owns its two change lists; a null pointer marks a list that is absent, and deleting
// null does nothing.
Game::ReplayFrame::~ReplayFrame()
{
    delete keyboardChanges;
    delete mouseChanges;
}

// The moved-from frame gives up both lists, so only one destructor deletes them.
Game::ReplayFrame::ReplayFrame(ReplayFrame&& other) noexcept
    : keyboardChanged(other.keyboardChanged), mouseChanged(other.mouseChanged), mouseHeader(other.mouseHeader),
      keyboardChanges(other.keyboardChanges), mouseChanges(other.mouseChanges), dt(other.dt)
{
    other.keyboardChanges = nullptr;
    other.mouseChanges = nullptr;
}

Game::ReplayFrame& Game::ReplayFrame::operator=(ReplayFrame&& other) noexcept
{
    // Without this check a self-move would delete the lists and then keep the dangling pointers.
    if (this != &other)
    {
        delete keyboardChanges;
        delete mouseChanges;
        keyboardChanged = other.keyboardChanged;
        mouseChanged = other.mouseChanged;
        mouseHeader = other.mouseHeader;
        keyboardChanges = other.keyboardChanges;
        mouseChanges = other.mouseChanges;
        dt = other.dt;
        other.keyboardChanges = nullptr;
        other.mouseChanges = nullptr;
    }
    return *this;
}

void Game::ClearReplayFrames()
{
    m_ReplayFrames.clear();
    m_ReplayFrameIndex = 0;
    // Swapping with an empty vector also frees the capacity. An empty start is what
    // WriteReplayFile reads as "no starting state was kept".
    std::vector<std::uint8_t>().swap(m_ReplayStart);
}

// ---------------------------------------------------------------------------
// The file form

namespace
{
void WriteChanges(Core::File& file, const Game::InputChanges* changes)
{
    // Layout: a presence byte, then a u32 code count and one byte per code, then a u32 record
    // count and five bytes per record. For example, 2 codes and 1 record take 1+4+2+4+5 = 16
    // bytes, and an absent list takes one byte.
    file.WriteValue<std::uint8_t>(changes ? 1 : 0);
    if (!changes)
        return;
    file.WriteValue<std::uint32_t>(std::uint32_t(changes->codes.size()));
    for (const std::uint8_t code : changes->codes)
        file.WriteValue<std::uint8_t>(code);
    file.WriteValue<std::uint32_t>(std::uint32_t(changes->records.size()));
    for (const Input::KeyRecord& record : changes->records)
    {
        file.WriteValue<std::uint8_t>(record.held);
        file.WriteValue<std::uint8_t>(record.triggered);
        file.WriteValue<std::uint8_t>(record.latched);
        file.WriteValue<std::uint8_t>(record.downEvent);
        file.WriteValue<std::uint8_t>(record.released);
    }
}

// Null when the record holds no list (or the stream failed).
Game::InputChanges* ReadChanges(Core::File& file)
{
    // A read error on the presence byte yields null, the same as an absent list; the caller sees
    // the error through HasError.
    std::uint8_t present = 0;
    file.ReadValue(present);
    if (file.HasError() || !present)
        return nullptr;
    Game::InputChanges* changes = new Game::InputChanges;
    std::uint32_t count = 0;
    file.ReadValue(count);
    // The count is checked before any push_back. If CountFits refuses it, no codes are read and
    // the record count is read next.
    if (CountFits(file, count, 1))
        for (std::uint32_t i = 0; i < count && !file.HasError(); ++i)
        {
            std::uint8_t code = 0;
            file.ReadValue(code);
            changes->codes.push_back(code);
        }
    count = 0;
    file.ReadValue(count);
    // The loop stops at the first stream error, so a list can come back partly filled; callers
    // must check HasError afterwards.
    if (CountFits(file, count, sizeof(Input::KeyRecord)))
        for (std::uint32_t i = 0; i < count && !file.HasError(); ++i)
        {
            Input::KeyRecord record = {};
            file.ReadValue(record.held);
            file.ReadValue(record.triggered);
            file.ReadValue(record.latched);
            file.ReadValue(record.downEvent);
            file.ReadValue(record.released);
            changes->records.push_back(record);
        }
    return changes;
}

// The smallest frame record: two absent lists, x, y and dt.
constexpr std::uint32_t SmallestFrameRecord = 1 + 1 + 4 + 4 + 4;
} // namespace

void Game::WriteReplayFrames(Core::File& file, const ReplayFrameList& frames)
{
    // The frame in which the recording stopped is not written.
    const std::uint32_t count = frames.empty() ? 0 : std::uint32_t(frames.size() - 1);
    file.WriteValue<std::uint32_t>(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const ReplayFrame& frame = frames[i];
        // Each frame record holds the keyboard list, the mouse list, the mouse x and y as i32, and
        // dt as a float. With both lists absent that is 1+1+4+4+4 = 14 bytes, which is
        // SmallestFrameRecord.
        WriteChanges(file, frame.keyboardChanges);
        WriteChanges(file, frame.mouseChanges);
        file.WriteValue<std::int32_t>(frame.mouseHeader.x);
        file.WriteValue<std::int32_t>(frame.mouseHeader.y);
        file.WriteValue<float>(frame.dt);
    }
}

bool Game::ReadReplayFrames(Core::File& file, ReplayFrameList& frames)
{
    std::uint32_t count = 0;
    file.ReadValue(count);
    // Every frame takes at least 14 bytes, so a count too large for the remaining bytes is refused
    // before any frame is built.
    if (!CountFits(file, count, SmallestFrameRecord))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ReplayFrame frame;
        frame.keyboardChanges = ReadChanges(file);
        frame.mouseChanges = ReadChanges(file);
        // The changed flags are not stored in the file; they follow from whether each list was
        // present.
        frame.keyboardChanged = frame.keyboardChanges != nullptr;
        frame.mouseChanged = frame.mouseChanges != nullptr;
        file.ReadValue(frame.mouseHeader.x);
        file.ReadValue(frame.mouseHeader.y);
        file.ReadValue(frame.dt);
        // A time step no frame ever had would throw the simulation off.
        if (file.HasError() || !std::isfinite(frame.dt) || frame.dt < 0.0f)
            return false;
        // On a false return, the frames already appended stay in the list; ReadReplayFile clears
        // them.
        frames.push_back(std::move(frame));
    }
    return !file.HasError();
}

void Game::WriteReplayFile()
{
    // The request is set by ReplayRecordingStop; this runs only for that request.
    if (m_PendingRequest != WriteReplayRequest)
        return;
    const Core::String dataPath = SavePath(m_ReplayPath + "_replayData");
    const Core::String startPath = SavePath(m_ReplayPath + "_gameSaved");
    // Stopped in the frame it was started in: no frame step took its start.
    if (m_ReplayStart.empty())
    {
        Core::ReportFileError(dataPath.c_str(), "the replay was not saved: it stopped before its recording started");
        return;
    }
    // The input and the start it plays from are one replay: both land whole,
    // or the previous pair stays as it was. The input file, by which the
    // replay is listed, is the set's first.
    Core::MemoryFile out;
    // The input is serialised to memory first, so both files reach ReplaceFilesReported as
    // finished buffers in a single call.
    WriteReplayFrames(out, m_ReplayFrames);
    const PAL::FileContent files[] = {{dataPath.c_str(), out.GetData(), out.GetSize()},
                                      {startPath.c_str(), m_ReplayStart.data(), m_ReplayStart.size()}};
    ReplaceFilesReported(files, 2, "the replay");
    // The kept start is released whether or not the replace succeeded, so a later stop cannot
    // write it again.
    std::vector<std::uint8_t>().swap(m_ReplayStart);
}

void Game::ReadReplayFile()
{
    // Here m_ReplayPath holds the full _replayData path that ReplayStart set.
    if (m_PendingRequest != StartReplayRequest)
        return;
    std::vector<std::uint8_t> bytes;
    // A replacement of this replay that was cut off is settled first, so the read sees one whole
    // version.
    RecoverReplayOf(m_ReplayPath);
    const bool opened = ReadWholeFile(m_ReplayPath, bytes);
    Core::MemoryFile in(bytes.data(), std::uint32_t(bytes.size()));
    // A missing or damaged replay ends the playback before it begins.
    if (!opened || !ReadReplayFrames(in, m_ReplayFrames))
    {
        // Frames partly read are dropped, and playback is cancelled so PlayFrame does nothing.
        ClearReplayFrames();
        m_PendingRequest = NoRequest;
        m_PlayingBack = 0;
    }
}

// ---------------------------------------------------------------------------
// Recording and playback

void Game::KeepReplayStart()
{
    Core::MemoryFile start;
    // The state is written into memory and held until the recording stops. Only then does it reach
    // disk, together with the input.
    Save(&start);
    if (start.HasError())
    {
        Core::ReportFileError(SavePath(m_ReplayPath + "_gameSaved").c_str(),
                              "the replay was not recorded: its starting state could not be written");
        // Without a start the input could not be replayed, so the recording is dropped.
        m_Recording = 0;
        ClearReplayFrames();
        return;
    }
    m_ReplayStart.assign(start.GetData(), start.GetData() + start.GetSize());
}

void Game::RecordFrame(float dt)
{
    // m_RecordingArmed is set by ProcessSaveLoadRequest only after KeepReplayStart ran, so the
    // first recorded frame follows the kept state.
    if (!m_Recording || m_PlayingBack || !m_RecordingArmed)
        return;
    ReplayFrame frame;
    InputChanges keyboard;
    // When GetChanges reports no change, the list stays null and costs one byte in the file.
    if (GetKeyboard()->GetChanges(keyboard.codes, keyboard.records))
    {
        frame.keyboardChanged = true;
        frame.keyboardChanges = new InputChanges(std::move(keyboard));
    }
    InputChanges mouse;
    if (GetMouse()->GetChanges(frame.mouseHeader, mouse.codes, mouse.records))
    {
        frame.mouseChanged = true;
        frame.mouseChanges = new InputChanges(std::move(mouse));
    }
    // The real time step is kept so playback can feed the same dt to the frame step.
    frame.dt = dt;
    m_ReplayFrames.push_back(std::move(frame));
}

void Game::PlayFrame(float& dt)
{
    // During playback, the caller's dt is overwritten with the recorded one.
    if (!m_PlayingBack)
        return;
    Input::Keyboard* keyboard = GetKeyboard();
    // The skip key ends playback without ReplayStop and loads the state saved at ReplayStart. The
    // keyboard is reset so the skip press does not carry into the game.
    if (keyboard->IsPressed(keyboard->GetSkipKey()))
    {
        m_PlayingBack = 0;
        LoadGame("gameSaved_OnReplayStart");
        keyboard->Reset();
        keyboard->ClearWaitForRelease();
        return;
    }
    // An empty or used-up frame list ends playback at once.
    if (m_ReplayFrameIndex >= m_ReplayFrames.size())
    {
        ReplayStop();
        return;
    }
    const ReplayFrame& frame = m_ReplayFrames[m_ReplayFrameIndex];
    if (frame.keyboardChanges)
        keyboard->ApplyChanges(frame.keyboardChanges->codes, frame.keyboardChanges->records);
    else
    {
        // A frame recorded with no keyboard changes leaves the keyboard cleared, not holding the
        // previous frame's keys.
        keyboard->Reset();
        keyboard->ClearWaitForRelease();
    }
    // The empty lists let the recorded mouse header be applied every frame, even without button
    // changes.
    static const Input::KeyCodeVector noButtons;
    static const Input::KeyRecordVector noRecords;
    if (frame.mouseChanges)
        GetMouse()->ApplyChanges(frame.mouseHeader, frame.mouseChanges->codes, frame.mouseChanges->records);
    else
        GetMouse()->ApplyChanges(frame.mouseHeader, noButtons, noRecords);
    dt = frame.dt;
    // Playback stops right after the last frame's input is applied, so that frame still runs with
    // its recorded input.
    if (++m_ReplayFrameIndex >= m_ReplayFrames.size())
        ReplayStop();
}

} // namespace Lumora
