// The network layer's arithmetic and its script faces: the player record, the
// advertisement and its reader, the sync ticks, and the four script tables.

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstring>
#include <string>

#include "Core_SmartPointer.h"
#include "Lua_MethodTable.h"
#include "Lua_ScriptOpener.h"
#include "Lumora_GameObject.h"
#include "Lumora_LumBroadcast.h"
#include "Lumora_LumNet.h"
#include "Lumora_LumNetMethodTables.h"
#include "Lumora_NetPayload.h"
#include "Lumora_NetworkFile.h"
#include "NetSessionSupport.h"
#include "NetTestSupport.h"
#include "ScriptTestSupport.h"

namespace
{

using Core::SmartPointer;
using Lumora::LumBroadcast;
using Lumora::LumGroup;
using Lumora::LumNet;
using Lumora::LumPlayer;
using namespace NetSession;

// Tests the network layer's byte formats, timers and script bindings. Each test goes through the
// public calls only. AdvertisementOf and ReadsAdvertisement wrap the NetPayload writer and reader
// so that advertisements can be cut and patched as plain strings. The player-record and
// advertisement tests also check that a failed read leaves the output object as it was. The
// sync-tick test drives Update with chosen frame lengths. The NetScript fixture gives Lua a "net"
// global plus two players, and checks each script method's answers row by row.
std::string AdvertisementOf(const std::string& hostName, const std::string& networkId)
{
    Lumora::NetworkFile file;
    // Every advertisement built here carries loopback port 2345, 8 as the maximum and 3 as the
    // current player count, and the password flag set, so the read-back test can compare those
    // fields.
    Lumora::NetPayload::WriteAdvertisement(file, NetTest::Loopback(2345), 8, 3, true, hostName.c_str(),
                                           networkId.c_str());
    // Copies the written bytes into a string, so the cases below can cut them with substr and
    // patch them with replace.
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

bool ReadsAdvertisement(const std::string& bytes, LumBroadcast& out)
{
    return Lumora::NetPayload::ReadAdvertisement(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 std::uint32_t(bytes.size()), out);
}

TEST(NetPlayerRecord, HoldsIdFlagAddressAndNameAndReadsBackOnlyWhatFits)
{
    LumPlayer ab("ab", true, true, NetTest::Loopback(4321));
    ab.SetID(-5);
    // The record's fixed fields take 21 bytes, and the name follows with its zero byte: 21 + 3 =
    // 24 for "ab".
    ASSERT_EQ(24u, ab.GetRecordSize());
    // The string is filled with 0x7f first, so any byte that WriteTo skips would show up as a
    // mismatch against Record.
    std::string record(ab.GetRecordSize(), '\x7f');
    ab.WriteTo(&record[0]);
    EXPECT_EQ(Record(-5, true, NetTest::Loopback(4321), "ab"), record);
    // The name sits at offset 21, just after the fixed fields, and ends in its zero byte.
    EXPECT_EQ(std::string("ab\0", 3), record.substr(21));

    LumPlayer read;
    ASSERT_TRUE(read.ReadFrom(record.data(), std::uint32_t(record.size())));
    EXPECT_EQ(-5, read.GetID());
    EXPECT_TRUE(read.IsHost());
    // The local flag is not written, so a player read back is never local, even though ab was made
    // local.
    EXPECT_FALSE(read.IsLocal()) << "not in the record";
    EXPECT_EQ("ab", read.GetName());
    EXPECT_EQ("127.0.0.1", read.GetAddress().GetHostText());
    EXPECT_EQ(4321, read.GetAddress().GetPort());

    // Shorter than its fixed fields, or a name whose zero byte lies beyond
    // the bytes given: nothing is taken.
    LumPlayer untouched("keep", false, false, Network::NetAddress());
    untouched.SetID(9);
    // Sizes 0 and 20 fall short of the 21 fixed bytes; 21, 22 and 23 hold the fixed bytes but stop
    // before the name's zero byte at offset 23.
    for (std::uint32_t size : {0u, 20u, 21u, 22u, 23u})
    {
        SCOPED_TRACE(size);
        EXPECT_FALSE(untouched.ReadFrom(record.data(), size));
        // The ID and name are checked after each failed read to show the reader writes nothing
        // until the whole record is known to fit.
        EXPECT_EQ(9, untouched.GetID());
        EXPECT_EQ("keep", untouched.GetName());
    }
    EXPECT_FALSE(untouched.ReadFrom(nullptr, 24));
    // A name cut at its first zero byte.
    LumPlayer cut("a\0b", false, false, Network::NetAddress());
    // The name is taken as a C string, so it ends at the embedded zero: "a" plus its zero byte
    // gives 21 + 2 = 23.
    EXPECT_EQ(23u, cut.GetRecordSize());
}

TEST(NetAdvertisement, IsReadOnlyWhenBothTextsEndInsideThePayload)
{
    const std::string valid = AdvertisementOf("host", "game");
    // The header takes 29 bytes, and the two texts with their zero bytes take 5 each: 29 + 5 + 5 =
    // 39.
    ASSERT_EQ(31u + 4u + 4u, valid.size());
    LumBroadcast parsed;
    // The age is set beforehand so the test can show that a successful read resets it to 0.
    parsed.SetAge(3.0f);
    ASSERT_TRUE(ReadsAdvertisement(valid, parsed));
    EXPECT_EQ("host", parsed.GetHostName());
    EXPECT_EQ("game", parsed.GetNetworkID());
    EXPECT_EQ(8, parsed.GetMaxPlayers());
    EXPECT_EQ(3, parsed.GetCurrentPlayers());
    EXPECT_TRUE(parsed.IsPasswordProtected());
    EXPECT_TRUE(parsed.GetAddress().SamePeer(NetTest::Loopback(2345)));
    EXPECT_EQ("127.0.0.1", parsed.GetAddress().GetHostText());
    EXPECT_EQ(0.0f, parsed.GetAge());
    LumBroadcast empty;
    // Empty texts still read, since each is a lone zero byte that lies inside the payload.
    ASSERT_TRUE(ReadsAdvertisement(AdvertisementOf("", ""), empty));
    EXPECT_EQ("", empty.GetHostName());

    // Bytes 25 to 28 hold L, the host name's span, which is counted from the end of the header at
    // 29; this helper overwrites only that field.
    const auto withLength = [&](std::int32_t length) {
        std::string bytes = valid;
        bytes.replace(25, 4, Int(length));
        return bytes;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each case must fail. 28 bytes is short of the header. "no network id" ends right after
    // "host" and its zero byte. A wrapping L of -29 gives 29 + (-29) = 0 in 32 bits, and
    // 0x7ffffff0 runs far past the end.
    const Case cases[] = {
        {"28 bytes", valid.substr(0, 28)},
        {"the header alone", valid.substr(0, 29)},
        {"no network id", valid.substr(0, 29 + 5)},
        {"an unended network id", valid.substr(0, valid.size() - 1)},
        {"L past the end", withLength(int(valid.size()))},
        {"L zero", withLength(0)},
        {"L short of the name's zero byte", withLength(3)},
        {"negative L", withLength(-1)},
        {"huge L", withLength(0x7ffffff0)},
        {"L that wraps 32 bits", withLength(-29)},
        {"no zero byte at all", valid.substr(0, 29) + std::string(40, 'x')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LumBroadcast out;
        out.SetHostName("before");
        EXPECT_FALSE(ReadsAdvertisement(c.bytes, out));
        // After each failure the host name must still read "before", so the reader may not write
        // partial fields.
        EXPECT_EQ("before", out.GetHostName());
    }
    // L longer than the name with its zero byte: the id starts where L says.
    std::string padded = valid.substr(0, 29) + Text("host") + "pad" + Text("game");
    padded.replace(25, 4, Int(8));
    LumBroadcast paddedOut;
    ASSERT_TRUE(ReadsAdvertisement(padded, paddedOut));
    EXPECT_EQ("host", paddedOut.GetHostName());
    EXPECT_EQ("game", paddedOut.GetNetworkID());
}

TEST(NetSessionList, ReplacesBySameAddressAgesAndKeepsAtMostItsBound)
{
    LumNet net;
    LumBroadcast session;
    session.SetAddress(NetTest::Loopback(1000));
    session.SetHostName("first");
    net.UpdateSessionList(session);
    // Age 0.3 without a fresh advertisement; the second update with the same address must replace
    // the entry rather than add one.
    net.AgeSessions(0.3f);
    session.SetHostName("again");
    net.UpdateSessionList(session);
    ASSERT_EQ(1u, net.GetDiscoveredSessions().size());
    EXPECT_EQ("again", net.GetDiscoveredSessions()[0].GetHostName());
    EXPECT_EQ(0.0f, net.GetDiscoveredSessions()[0].GetAge()) << "a fresh advertisement restarts the age";
    // The age restarted at 0, so 0.49 stays under the 0.5 time-out. The next 0.01 reaches it and
    // removes the entry.
    net.AgeSessions(0.49f);
    EXPECT_EQ(1u, net.GetDiscoveredSessions().size());
    net.AgeSessions(0.01f);
    EXPECT_TRUE(net.GetDiscoveredSessions().empty()) << "gone at the time-out";

    // The list was emptied above, so 100 distinct ports arrive in order. Only the first
    // MaxDiscoveredSessions are kept, and port 1 stays at the front.
    for (std::uint16_t port = 1; port <= 100; ++port)
    {
        session.SetAddress(NetTest::Loopback(port));
        net.UpdateSessionList(session);
    }
    EXPECT_EQ(LumNet::MaxDiscoveredSessions, net.GetDiscoveredSessions().size());
    EXPECT_EQ(1, net.GetDiscoveredSessions()[0].GetAddress().GetPort()) << "in order of first arrival";
}

TEST(NetSyncTicks, NeverCatchUpAndAreCountedPerSecond)
{
    struct Case
    {
        std::uint32_t rate;
        float slowFrame; // a first frame of that length, 0 for none
        float dt;
        int frames;
        std::uint32_t expectedRate;
        std::int32_t measured;
    };
    // In the 20 Hz case a tick falls every third frame of 1/60 s. Sixty float-summed frames come
    // out just short of one second, so the 61st closes it with 20 ticks. In the last case the 1 s
    // frame sends one tick and leaves no backlog; 120 frames at 120 Hz then tick every second
    // frame, so 1 + 60 = 61.
    const Case cases[] = {
        {60, 0.0f, 1.0f / 30.0f, 30, 60, 30}, // one tick per frame, not two
        {0, 0.0f, 1.0f / 30.0f, 30, 1, 1},    // a rate of 0 counts as 1
        {60, 0.0f, 1.0f, 1, 60, 1},           // a slow frame sends one tick
        {20, 0.0f, 1.0f / 60.0f, 61, 20, 20}, // the 61st frame closes the float second
        // After a slow second, fast frames tick at the rate, not faster to
        // catch up: the frame after it ticks once more, then every second
        // frame does (1 + 60 over 121 frames of 1/120 s).
        {60, 1.0f, 1.0f / 120.0f, 121, 60, 61},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.dt);
        LumNet net;
        ASSERT_TRUE(net.Start(true, nullptr, "ticks", "", 1, 0, c.rate, FreeBroadcastPort(), 0));
        EXPECT_EQ(c.expectedRate, net.GetSyncRate());
        // Before any Update, the measured rate reads 1.
        EXPECT_EQ(1, net.GetMeasuredTicksPerSecond());
        if (c.slowFrame > 0.0f)
            net.Update(c.slowFrame);
        for (int frame = 0; frame < c.frames; ++frame)
            net.Update(c.dt);
        EXPECT_EQ(c.measured, net.GetMeasuredTicksPerSecond());
    }
}

// --- the script tables ----------------------------------------------------------

TEST(NetScriptTables, HoldTheirMethodsInOrder)
{
    using namespace Lumora::Script;
    struct Table
    {
        const MethodTable& table;
        const char* scriptName;
        std::vector<std::string> names;
    };
    const Table tables[] = {
        {GetLumNetMethodTable(),
         "LumNet",
         {"AddBaseNetObject", "RemoveNetObjectsControlledBy", "CreateGroup", "DestroyGroup", "SendTextMessage",
          "SendTextMessageToPlayer", "SendDataMessage", "SendDataMessageToPlayer", "QueryPlayer", "QueryGroup",
          "GetSessionPlayers", "GetSessionPlayersNumber", "GetLocalPlayer", "GetBroadcastTimeOut"}},
        {GetLumPlayerMethodTable(), "LumPlayer", {"GetName", "IsLocal", "IsHost", "GetID", "GetPingTime"}},
        {GetLumGroupMethodTable(),
         "LumGroup",
         {"GetName", "GetID", "GetOwner", "AddPlayer", "RemovePlayer", "QueryPlayer", "GetSize"}},
        {GetLumBroadcastMethodTable(),
         "LumBroadcast",
         {"GetNetworkID", "GetHostName", "GetSessionMaxPlayers", "GetSessionPlayersNumber", "IsPasswordProtected"}},
    };
    for (const Table& t : tables)
    {
        SCOPED_TRACE(t.scriptName);
        EXPECT_STREQ(t.scriptName, t.table.GetScriptName());
        std::vector<std::string> names;
        // The entries are copied up to GetCount so that both order and content are compared at
        // once.
        for (std::size_t i = 0; i < t.table.GetCount(); ++i)
            names.push_back(t.table.GetEntries()[i].name);
        EXPECT_EQ(t.names, names);
        // The entry at GetCount() must have a null name, as the end marker after the listed
        // methods.
        EXPECT_EQ(nullptr, t.table.GetEntries()[t.table.GetCount()].name);
    }
}

// A script state with an idle layer as "net" holding players 1 (local) and
// 2, and a stand-in "GameObject" table (the game object's own comes with its
// records).
class NetScript : public ::testing::Test
{
protected:
    NetScript()
    {
        // Static, so the table outlives each fixture's script state. It is registered with no
        // methods, only so that game objects can be pushed into scripts.
        static const Lumora::Script::MethodTable gameObjects("GameObject",
                                                             Lumora::Script::EngineClass<Lumora::GameObject>(), {});
        Lumora::Script::RegisterScriptClass(script.Get(), gameObjects);
        // Constructor arguments are name, local flag and host flag, as the IsLocal and IsHost rows
        // below show: "one" is local and not host.
        one = LUMORA_NEW LumPlayer("one", true, false, NetTest::Loopback(1111));
        one->SetID(1);
        two = LUMORA_NEW LumPlayer("two", false, false, NetTest::Loopback(2222));
        two->SetID(2);
        SetGlobal("net", &net);
        SetGlobal("one", one.Get());
        SetGlobal("two", two.Get());
    }

    // Pushes the object onto the script's stack, then pops it into a global under the given name.
    void SetGlobal(const char* name, Core::Base* object)
    {
        object->PushToScript(script.Get());
        lua_setglobal(script.Get(), name);
    }
    void AddPlayers()
    {
        // Two is added before one. The GetSessionPlayers rows then show that the list comes back
        // with one first, not in order of addition.
        net.GetAllPlayers()->AddPlayer(two);
        net.GetAllPlayers()->AddPlayer(one);
    }
    // Runs each Lua expression and returns those that fail; an empty vector means every row came
    // out true.
    std::vector<std::string> Failing(std::initializer_list<const char*> rows)
    {
        return ScriptTest::FailingRows(script.Get(), rows);
    }

    LumNet net;
    SmartPointer<LumPlayer> one;
    SmartPointer<LumPlayer> two;
    // Declared last, so it is destroyed first, while net, one and two still exist.
    ScriptTest::ScopedScriptState script;
};

TEST_F(NetScript, TheLayerAnswersQueriesWithItsPlayersGroupsAndNil)
{
    // With no players added, the list is nil, the count 0 and the local player nil. The broadcast
    // time-out reads 0.5, the same limit the session-list test hits.
    EXPECT_EQ(std::vector<std::string>{}, Failing({
                                              "net:GetSessionPlayers() == nil",
                                              "net:GetSessionPlayersNumber() == 0",
                                              "net:GetLocalPlayer() == nil",
                                              "net:GetBroadcastTimeOut() == 0.5",
                                              "n(net:QueryPlayer()) == 0",
                                              "net:QueryPlayer(1) == nil",
                                          }));
    AddPlayers();
    // Numbers are cut toward zero, so 1.9 finds player 1 and -0.5 finds no player 0. Values
    // outside 32 bits, 1e300 and NaN find nothing rather than wrapping; for example 4294967297
    // does not become 1. A table argument raises a Lua error.
    EXPECT_EQ(std::vector<std::string>{},
              Failing({
                  "net:QueryPlayer(1.9):GetName() == 'one'",
                  "net:QueryPlayer(-0.5) == nil",
                  "net:QueryPlayer('two'):GetID() == 2",
                  "net:QueryPlayer(4294967297) == nil",
                  "net:QueryPlayer(-2147483649) == nil",
                  "net:QueryPlayer(1e300) == nil",
                  "net:QueryPlayer(0/0) == nil",
                  "#net:GetSessionPlayers() == 2 and net:GetSessionPlayers()[1]:GetName() == 'one'",
                  "net:GetSessionPlayers()[2]:GetName() == 'two'",
                  "net:GetSessionPlayersNumber() == 2",
                  "net:QueryGroup('All_Players'):GetSize() == 2",
                  "net:QueryGroup('nobody') == nil",
                  "net:QueryGroup(4294967296) == nil",
                  "n(net:QueryGroup(1, 'not a player')) == 0",
                  "n(net:QueryGroup()) == 0",
                  "not pcall(function() return net:QueryPlayer({}) end)",
              }));
    // The group ID is read at run time and spliced into the Lua text, since the test does not fix
    // its value.
    const std::string allPlayersId = std::to_string(net.GetAllPlayers()->GetID());
    EXPECT_EQ(std::vector<std::string>{},
              Failing({("net:QueryGroup(" + allPlayersId + ", two):GetName() == 'All_Players'").c_str()}));
}

TEST_F(NetScript, SendsAndGroupOperationsAnswerFalseOutsideASessionAndNothingWithoutArguments)
{
    AddPlayers();
    SmartPointer<LumGroup> group = LUMORA_NEW LumGroup("team", nullptr);
    SetGlobal("team", group.Get());
    // Outside a session every send, and every group create or destroy, answers false. Calls that
    // lack arguments, or have a wrong type where a message or group is due, return no value at
    // all.
    EXPECT_EQ(std::vector<std::string>{},
              Failing({
                  "n(net:SendTextMessage(true)) == 0",
                  "net:SendTextMessage(true, 'hi') == false",
                  "net:SendTextMessage(true, 'hi', true) == false",
                  "net:SendTextMessage(true, 'hi', team, true) == false",
                  // A wrong group or player sends nothing and answers false.
                  "n(net:SendTextMessage(true, 'hi', 'no group', true)) == 1",
                  "net:SendTextMessage(true, 'hi', 'no group', true) == false",
                  "net:SendTextMessage(true, 'hi', two, true) == false",
                  "net:SendTextMessage(true, 'hi', nil, true) == false",
                  "n(net:SendTextMessageToPlayer(true, 'hi')) == 0",
                  "net:SendTextMessageToPlayer(true, 'hi', two) == false",
                  "n(net:SendTextMessageToPlayer(true, 'hi', team)) == 1",
                  "net:SendTextMessageToPlayer(true, 'hi', team) == false",
                  "net:SendTextMessageToPlayer(true, 'hi', 7, true) == false",
                  "net:SendTextMessageToPlayer(true, 'hi', nil) == false",
                  "n(net:SendDataMessage(1, 2, 3)) == 0 and n(net:SendDataMessageToPlayer(1, 2, 3)) == 0",
                  "net:CreateGroup(team) == false and net:DestroyGroup(team) == false",
                  "n(net:CreateGroup()) == 0 and n(net:CreateGroup(5)) == 0 and n(net:DestroyGroup(two)) == 0",
                  "n(net:RemoveNetObjectsControlledBy(two)) == 0",
              }));
}

TEST_F(NetScript, PrototypesAreRegisteredFromScripts)
{
    SmartPointer<Lumora::GameObject> prototype = LUMORA_NEW Lumora::GameObject;
    SetGlobal("crate", prototype.Get());
    // A prototype needs both a game object and a name. The first registration of "Crate" answers
    // true; a second under the same name answers false.
    EXPECT_EQ(std::vector<std::string>{}, Failing({
                                              "n(net:AddBaseNetObject(crate)) == 0",
                                              "n(net:AddBaseNetObject(two, 'Crate')) == 0",
                                              "net:AddBaseNetObject(crate, 'Crate') == true",
                                              "net:AddBaseNetObject(crate, 'Crate') == false",
                                          }));
    // The failed second registration left the first prototype in place under "Crate".
    EXPECT_EQ(prototype.Get(), net.FindBaseNetObject("Crate"));
}

TEST_F(NetScript, PlayersGroupsAndSessionsShowTheirFields)
{
    SmartPointer<LumGroup> group = LUMORA_NEW LumGroup("team", one);
    SetGlobal("team", group.Get());
    SmartPointer<LumPlayer> negative = LUMORA_NEW LumPlayer("neg", false, true, Network::NetAddress());
    negative->SetID(-1);
    negative->SetPingTime(12.5);
    SetGlobal("neg", negative.Get());
    LumBroadcast session;
    session.SetHostName("far");
    session.SetNetworkID("game");
    session.SetMaxPlayers(8);
    session.SetCurrentPlayers(3);
    session.SetPasswordProtected(true);
    SetGlobal("session", &session);
    const std::string groupId = std::to_string(group->GetID());
    // Player ID -1 reaches Lua as the unsigned 4294967295. A player can join a group only once.
    // RemovePlayer(1.5) is cut to ID 1 and removes "one", leaving the group empty.
    EXPECT_EQ(std::vector<std::string>{},
              Failing({
                  "one:GetName() == 'one' and one:IsLocal() == true and one:IsHost() == false",
                  "neg:GetID() == 4294967295 and neg:IsHost() == true and neg:GetPingTime() == 12.5",
                  "team:GetName() == 'team' and team:GetOwner():GetName() == 'one'",
                  ("team:GetID() == " + groupId).c_str(),
                  "team:GetSize() == 0 and n(team:AddPlayer()) == 0 and n(team:AddPlayer('x')) == 0",
                  "team:AddPlayer(two) == true and team:AddPlayer(two) == false and team:AddPlayer(one) == true",
                  "team:QueryPlayer(1):GetName() == 'one' and team:QueryPlayer('two'):GetID() == 2",
                  "team:QueryPlayer(3) == nil and team:QueryPlayer(2^40) == nil and n(team:QueryPlayer()) == 0",
                  "team:RemovePlayer(2^40) == false and team:RemovePlayer('two') == true",
                  "team:RemovePlayer(1.5) == true and team:GetSize() == 0 and n(team:RemovePlayer()) == 0",
                  "session:GetHostName() == 'far' and session:GetNetworkID() == 'game'",
                  "session:GetSessionMaxPlayers() == 8 and session:GetSessionPlayersNumber() == 3",
                  "session:IsPasswordProtected() == true",
              }));
    SmartPointer<LumGroup> ownerless = LUMORA_NEW LumGroup("free", nullptr);
    SetGlobal("free", ownerless.Get());
    // A group made with a null owner answers nil for its owner.
    EXPECT_EQ(std::vector<std::string>{}, Failing({"free:GetOwner() == nil"}));
}

} // namespace
