// Synchronisation sessions between windows: the record's bytes, what a window refuses, the session protocol
// over the real per-user sockets, the echo rule and the one pending message for any number of records.
#include "app/crystal_sync_helper.h"
#include "app/sync_endpoint.h"
#include "core/app_messages.h"
#include "platform/ipc/local_socket.h"
#include "platform/messages/window.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// A window with a synchronisation part, as the structure window has one; it counts its pending messages.
class SyncWindow : public CWnd, public CCrystalSyncHelper {
public:
    SyncWindow() { CreateWindowHandle(nullptr); }
    ~SyncWindow() override { DestroyWindow(); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgCrystalSyncPending || message == QNMsgCrystalSyncPendingAsync) {
            ++pendingHandled;
            return ProcessQueuedRecord();
        }
        if (message == QNMsgCrystalSyncActionAsync)
            actions.push_back(uint32_t(lParam));
        return 0;
    }
    bool IsKeptRecord(const CrystalSyncData& record) const override { return record.tag == keptTag; }
    bool IsStale(const CrystalSyncData& record) const override { return stale && record.tag == keptTag; }
    bool DeliverRecord(uint32_t destination, const QByteArray& record) override
    {
        if (!fakeDelivery)
            return CCrystalSyncHelper::DeliverRecord(destination, record);
        delivered.push_back(destination);
        return destination != refuses;
    }
    void Handle(const CrystalSyncData& record)
    {
        QueueRecord(record);
        ProcessQueuedRecord();
    }

    int pendingHandled = 0;
    uint32_t keptTag = CrystalSyncData::kRotation;
    bool stale = false;
    bool fakeDelivery = false;
    uint32_t refuses = 0; // with fakeDelivery: the peer that does not take records
    std::vector<uint32_t> delivered;
    std::vector<uint32_t> actions;
};

CrystalSyncData Record(uint32_t tag, const SyncGuid& session, uint32_t sender = 7)
{
    CrystalSyncData record;
    record.tag = tag;
    record.session = session;
    record.sender = sender;
    return record;
}

class CrystalSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    QTemporaryDir runtime_;
};

TEST(CrystalSyncData, BytesAreTheLittleEndianRecordAndOnlyExactRecordsAreRead)
{
    CrystalSyncData record = Record(CrystalSyncData::kAck, NewSessionGuid(), 0x11223344);
    record.SetPayloadWord(0, 0xA1B2C3D4);
    record.SetPayloadWord(8, 0x01020304);
    const QByteArray bytes = record.ToBytes();
    ASSERT_EQ(bytes.size(), 64);
    EXPECT_EQ(bytes.mid(0, 4), QByteArray::fromHex("01000000"));
    EXPECT_EQ(bytes.mid(4, 16), QByteArray(reinterpret_cast<const char*>(record.session.data()), 16));
    EXPECT_EQ(bytes.mid(20, 4), QByteArray::fromHex("44332211"));
    EXPECT_EQ(bytes.mid(24, 4), QByteArray::fromHex("206b6361")) << "'ack ' stored little-endian";
    EXPECT_EQ(bytes.mid(28, 4), QByteArray::fromHex("d4c3b2a1"));
    EXPECT_EQ(bytes.mid(60, 4), QByteArray::fromHex("04030201"));
    EXPECT_EQ(CrystalSyncData::kInit, 0x696E6974u);

    const auto back = CrystalSyncData::FromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToBytes(), bytes);
    QByteArray wrongKind = bytes;
    wrongKind[0] = 2;
    for (const QByteArray& bad : {bytes.left(63), bytes + QByteArray(1, '\0'), wrongKind, QByteArray()})
        EXPECT_FALSE(CrystalSyncData::FromBytes(bad)) << bad.size();

    const float matrix[9] = {1, -2, 3.5f, 0, 0.25f, 1e-7f, -0.0f, 9, 8};
    record.SetMatrix(matrix);
    float read[9];
    CrystalSyncData::FromBytes(record.ToBytes())->GetMatrix(read);
    EXPECT_EQ(std::memcmp(read, matrix, sizeof matrix), 0);
}

TEST_F(CrystalSyncTest, RefusesShortWrongKindAndUnknownSessionRecords)
{
    SyncWindow window;
    const SyncGuid known = NewSessionGuid();
    window.AddSession({known, QString(), window.SyncWindowId(), 5});
    const QByteArray good = Record(CrystalSyncData::kNone, known).ToBytes();
    QByteArray wrongKind = good;
    wrongKind[0] = 3;
    EXPECT_FALSE(window.ReceiveCopyData(good.left(40)));
    EXPECT_FALSE(window.ReceiveCopyData(wrongKind));
    EXPECT_FALSE(window.ReceiveCopyData(Record(CrystalSyncData::kRotation, NewSessionGuid()).ToBytes()));
    EXPECT_EQ(window.QueuedRecords(), 0u);
    EXPECT_TRUE(window.ReceiveCopyData(good));
    EXPECT_TRUE(window.ReceiveCopyData(Record(CrystalSyncData::kInit, NewSessionGuid()).ToBytes()))
        << "an 'init' opens a session of its own";
    EXPECT_EQ(window.QueuedRecords(), 2u);
    // A record that is not 64 bytes is refused over the socket too.
    EXPECT_FALSE(CSyncEndpoint::Deliver(window.SyncWindowId(), good.left(60)));
    EXPECT_TRUE(CSyncEndpoint::Deliver(window.SyncWindowId(), good));
}

TEST_F(CrystalSyncTest, ThreeRecordsWaitBehindOnePendingMessage)
{
    SyncWindow window;
    const SyncGuid session = NewSessionGuid();
    window.AddSession({session, QString(), window.SyncWindowId(), 5});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(window.QueueRecord(Record(CrystalSyncData::kNone, session)));
    ASSERT_TRUE(WaitFor([&] { return window.QueuedRecords() == 0; }));
    QCoreApplication::processEvents();
    // One message per record: had every record posted one, the two surplus ones would have arrived as well.
    EXPECT_EQ(window.pendingHandled, 3);
}

TEST_F(CrystalSyncTest, InitAckAndTermOverTheSockets)
{
    SyncWindow initiator;
    SyncWindow responder;
    const SyncGuid session = NewSessionGuid();
    initiator.AddSession({session, QString(), initiator.SyncWindowId(), responder.SyncWindowId()});
    initiator.SendRecord(Record(CrystalSyncData::kInit, session, initiator.SyncWindowId()));
    ASSERT_TRUE(WaitFor([&] { return responder.Sessions().size() == 1 && initiator.pendingHandled == 1; }));
    const CSession& opened = responder.Sessions().front();
    EXPECT_EQ(opened.guid, session);
    EXPECT_EQ(opened.initiator, initiator.SyncWindowId());
    EXPECT_EQ(opened.responder, responder.SyncWindowId());
    EXPECT_FALSE(responder.IsInitiator(opened));
    EXPECT_TRUE(initiator.IsInitiator(initiator.Sessions().front()));

    // 'term' ends the session and drops what was queued for it.
    responder.SendRecord(Record(CrystalSyncData::kTerm, session, responder.SyncWindowId()));
    ASSERT_TRUE(WaitFor([&] { return !initiator.HasSessions(); }));
    responder.QueueRecord(Record(CrystalSyncData::kTerm, session));
    responder.QueueRecord(Record(CrystalSyncData::kNone, session));
    responder.ProcessQueuedRecord();
    EXPECT_FALSE(responder.HasSessions());
    EXPECT_EQ(responder.QueuedRecords(), 0u);
}

TEST_F(CrystalSyncTest, AckCompletesOnlyAnOpenSession)
{
    SyncWindow window;
    const SyncGuid session = NewSessionGuid();
    window.AddSession({session, QString(), window.SyncWindowId(), 0});
    window.fakeDelivery = true;
    // Nothing goes to a session whose peer has not answered yet.
    window.SendRecord(Record(CrystalSyncData::kNone, {}));
    EXPECT_TRUE(window.delivered.empty());
    CrystalSyncData ack = Record(CrystalSyncData::kAck, session);
    ack.SetPayloadWord(0, 0x1234);
    window.Handle(ack);
    ack.SetPayloadWord(0, 0x9999);
    window.Handle(ack);
    EXPECT_EQ(window.Sessions().front().responder, 0x1234u);
    window.SendRecord(Record(CrystalSyncData::kNone, {}));
    EXPECT_EQ(window.delivered, (std::vector<uint32_t>{0x1234}));
}

TEST_F(CrystalSyncTest, ARelayedRecordSkipsItsOwnSessionAndKeepsTheLastSent)
{
    SyncWindow window;
    window.fakeDelivery = true;
    // Nothing is kept while there is no session.
    window.SendRecord(Record(CrystalSyncData::kRotation, {}));
    EXPECT_EQ(window.KeptRecord(CrystalSyncData::kRotation), nullptr);
    std::vector<SyncGuid> sessions;
    for (uint32_t peer : {101u, 102u, 103u}) {
        sessions.push_back(NewSessionGuid());
        window.AddSession({sessions.back(), QString(), window.SyncWindowId(), peer});
    }
    // The window's own rotation goes to every session.
    window.SendRecord(Record(CrystalSyncData::kRotation, {}));
    EXPECT_EQ(window.delivered, (std::vector<uint32_t>{101, 102, 103}));
    // One that came in through the second session is relayed while it is handled, but not back to it. (The
    // base does not act on 'rot ' itself; relaying is what a window's handler does with the current record.)
    const CrystalSyncData incoming = Record(CrystalSyncData::kRotation, sessions[1]);
    struct RelayOnHandle : SyncWindow {
        bool HandleSyncRecord(const CrystalSyncData& record) override
        {
            SendRecord(Record(record.tag, {}));
            return true;
        }
    } relay;
    relay.fakeDelivery = true;
    for (size_t i = 0; i < sessions.size(); ++i)
        relay.AddSession({sessions[i], QString(), relay.SyncWindowId(), 101 + uint32_t(i)});
    relay.QueueRecord(incoming);
    relay.ProcessQueuedRecord();
    EXPECT_EQ(relay.delivered, (std::vector<uint32_t>{101, 103}));
    ASSERT_NE(relay.KeptRecord(CrystalSyncData::kRotation), nullptr);
    EXPECT_EQ(relay.KeptRecord(CrystalSyncData::kRotation)->session, sessions[2]);
}

TEST_F(CrystalSyncTest, UpdateAsksForFreshRecordsOnlyWhenEnabledAndStale)
{
    SyncWindow window;
    window.fakeDelivery = true;
    const SyncGuid session = NewSessionGuid();
    window.AddSession({session, QString(), window.SyncWindowId(), 55});
    window.SendRecord(Record(CrystalSyncData::kRotation, {}));
    const CrystalSyncData update = Record(CrystalSyncData::kUpdate, {});
    window.Handle(update);
    window.stale = true;
    window.SetSyncEnabled(false);
    window.Handle(update);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.actions.empty());
    window.SetSyncEnabled(true);
    window.Handle(update);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.actions, (std::vector<uint32_t>{CrystalSyncData::kRotation}));
}

TEST_F(CrystalSyncTest, AFailedDeliveryEndsTheSessionAfterTheCurrentRecord)
{
    SyncWindow window;
    const SyncGuid session = NewSessionGuid();
    // A peer id that nobody listens on: the delivery fails.
    window.AddSession({session, QString(), window.SyncWindowId(), 0x0BADF00D});
    window.SendRecord(Record(CrystalSyncData::kRotation, {}));
    EXPECT_TRUE(window.HasSessions()) << "the session ends when the queued 'term' is handled";
    ASSERT_TRUE(WaitFor([&] { return !window.HasSessions(); }));
}

// A failed delivery drops only what was queued for its own session: an answer another peer sent meanwhile is the
// only one that peer sends, and dropped it would leave that session without its responder for good.
TEST_F(CrystalSyncTest, AFailedDeliveryKeepsTheRecordsOfOtherSessions)
{
    SyncWindow window;
    window.fakeDelivery = true;
    window.refuses = 0x0BADF00D;
    const SyncGuid gone = NewSessionGuid();
    const SyncGuid waiting = NewSessionGuid();
    window.AddSession({gone, QString(), window.SyncWindowId(), window.refuses});
    window.AddSession({waiting, QString(), window.SyncWindowId(), 0});
    window.QueueRecord(Record(CrystalSyncData::kNone, gone));
    CrystalSyncData ack = Record(CrystalSyncData::kAck, waiting);
    ack.SetPayloadWord(0, 0x1234);
    window.QueueRecord(ack);
    window.SendRecord(Record(CrystalSyncData::kNone, {}));
    EXPECT_EQ(window.QueuedRecords(), 2u) << "the answer and the failed session's end";
    while (window.QueuedRecords() > 0)
        window.ProcessQueuedRecord();
    ASSERT_EQ(window.Sessions().size(), 1u);
    EXPECT_TRUE(window.Sessions().front().guid == waiting);
    EXPECT_EQ(window.Sessions().front().responder, 0x1234u);
}

// A peer that listens on its window's socket but answers only when the test says so.
class SilentPeer {
public:
    explicit SilentPeer(uint32_t id)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(LocalSocketPath(CSyncEndpoint::EndpointName(id)));
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        listening_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ok_ = listening_ >= 0 && ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::listen(listening_, 4) == 0;
    }
    ~SilentPeer()
    {
        if (connection_ >= 0)
            ::close(connection_);
        ::close(listening_);
    }
    bool ok() const { return ok_; }

    // Takes the connection that is waiting and reads the one record it carries.
    std::optional<CrystalSyncData> Accept()
    {
        connection_ = ::accept(listening_, nullptr, nullptr);
        QByteArray frame(4 + CrystalSyncData::kSize, '\0');
        if (connection_ < 0 || ::recv(connection_, frame.data(), size_t(frame.size()), MSG_WAITALL) != frame.size())
            return std::nullopt;
        return CrystalSyncData::FromBytes(frame.mid(4));
    }
    // Hangs up without an answer.
    void HangUp()
    {
        ::close(connection_);
        connection_ = -1;
    }

private:
    int listening_ = -1;
    int connection_ = -1;
    bool ok_ = false;
};

// An 'init' naming a peer that does not answer holds neither the window's thread nor the records queued behind
// it; the session it opened ends only once its reply has failed, and the other sessions stay.
TEST_F(CrystalSyncTest, AReplyToAPeerThatDoesNotAnswerWaitsOffTheWindowsThread)
{
    SyncWindow window;
    const uint32_t silentId = 0x5111E47u;
    SilentPeer peer(silentId);
    ASSERT_TRUE(peer.ok());
    const SyncGuid other = NewSessionGuid();
    window.AddSession({other, QString(), window.SyncWindowId(), 0});
    const SyncGuid opened = NewSessionGuid();
    window.QueueRecord(Record(CrystalSyncData::kInit, opened, silentId));
    window.QueueRecord(Record(CrystalSyncData::kNone, other));
    ASSERT_TRUE(WaitFor([&] { return window.pendingHandled == 2; }));
    EXPECT_EQ(window.QueuedRecords(), 0u);
    ASSERT_EQ(window.Sessions().size(), 2u) << "both sessions are open while the reply waits";

    // The reply reaches the peer, which hangs up on it: only the session it was for ends.
    const std::optional<CrystalSyncData> reply = peer.Accept();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->tag, CrystalSyncData::kAck);
    EXPECT_EQ(reply->session, opened);
    EXPECT_EQ(reply->PayloadWord(0), window.SyncWindowId());
    peer.HangUp();
    ASSERT_TRUE(WaitFor([&] { return window.Sessions().size() == 1; }));
    EXPECT_EQ(window.Sessions().front().guid, other);
}

TEST(CrystalSyncSession, NewSessionIdsAreRandomVersionFour)
{
    const SyncGuid first = NewSessionGuid();
    const SyncGuid second = NewSessionGuid();
    EXPECT_FALSE(IsNilGuid(first));
    EXPECT_NE(first, second);
    const QString text = SyncGuidText(first);
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text[14], QLatin1Char('4'));
    CSession session{first, QString(), 1, 2};
    EXPECT_EQ(session.GetGuidText(), text);
}

} // namespace
