#pragma once

#include "app/crystal_sync_data.h"
#include "platform/messages/message_types.h"

#include <QString>

#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class CSyncEndpoint;
class CSyncReplySender;

// One link between a window of ours and a window of another process (or of another of our windows). A window's
// identity in the protocol is its 32-bit synchronisation id.
struct CSession {
    SyncGuid guid{};
    QString text; // the GUID's text form, filled when first asked for
    uint32_t initiator = 0;
    uint32_t responder = 0; // 0 until the peer has answered

    const QString& GetGuidText();
};

// A new random (version 4) session GUID; never the nil GUID, which addresses every session.
SyncGuid NewSessionGuid();
QString SyncGuidText(const SyncGuid& guid);

// The synchronisation part of a window: its sessions with windows of other processes and the records it
// exchanges with them. A record from outside is only queued where it arrives (on the endpoint's thread); the
// window handles one queued record per "CrystalSyncPending" it posts to itself, so handling, which may send
// again, never runs inside a peer's delivery.
class CCrystalSyncHelper {
public:
    CCrystalSyncHelper();
    virtual ~CCrystalSyncHelper();
    CCrystalSyncHelper(const CCrystalSyncHelper&) = delete;
    CCrystalSyncHelper& operator=(const CCrystalSyncHelper&) = delete;

    // Whether a kept record no longer matches the window's state.
    virtual bool IsStale(const CrystalSyncData& record) const;
    // Acts on one record: 'init', 'ack ', 'term', 'updt' and 'none' here; false for a tag it does not know.
    virtual bool HandleSyncRecord(const CrystalSyncData& record);
    // Appends a copy to the incoming queue, with one "CrystalSyncPending" waiting for any number of records.
    virtual bool QueueRecord(const CrystalSyncData& record);
    // Whether the last sent record of this record's tag is kept.
    virtual bool IsKeptRecord(const CrystalSyncData& record) const;
    // Sends to the session the record names, or to every session for the nil GUID.
    virtual void SendRecord(const CrystalSyncData& record);

    // A record from another process: queued when it is one (exactly 64 bytes, kind 1) and is an 'init' or
    // belongs to a known session; false otherwise. Safe on any thread.
    bool ReceiveCopyData(const QByteArray& bytes);
    // Handles the oldest queued record; answers "CrystalSyncPending". Returns 1.
    int ProcessQueuedRecord();

    // The window's id in the protocol; from the first call on, the window listens for records.
    uint32_t SyncWindowId();
    void AddSession(const CSession& session);
    const CSession* FindSession(const SyncGuid& guid) const;
    const CSession* FindSessionByWnd(uint32_t responder) const;
    bool IsInitiator(const CSession& session) const;
    const std::list<CSession>& Sessions() const { return sessions_; }
    bool HasSessions() const;
    size_t QueuedRecords() const;
    const CrystalSyncData* KeptRecord(uint32_t tag) const;

    // The switch that the structure window's command toggles: when off, 'rot ' is neither applied nor sent.
    bool IsSyncEnabled() const { return enabled_; }
    void SetSyncEnabled(bool on) { enabled_ = on; }

protected:
    // The record being handled now, or null.
    const CrystalSyncData* CurrentRecord() const { return current_; }
    // Posts a registered message (asynchronous id) to the own window.
    void PostToOwnWindow(uint32_t message, LPARAM lParam) const;
    // Hands a record to the window `destination`; true when it took it.
    virtual bool DeliverRecord(uint32_t destination, const QByteArray& record);

private:
    HWND OwnWindow() const;
    // Ends `session` after a failed delivery. Safe on any thread.
    void QueueTerm(const SyncGuid& session);

    // Guards what the endpoint's thread reads or adds to (the session list and the incoming queue). It is held
    // only for moments and never while a record is delivered, so two windows delivering to each other at the
    // same time never wait for each other's lock.
    mutable std::mutex lock_;
    std::list<CSession> sessions_;
    std::deque<CrystalSyncData> incoming_;
    std::vector<CrystalSyncData> kept_;
    const CrystalSyncData* current_ = nullptr;
    bool enabled_ = true;
    bool pendingPosted_ = false;
    uint32_t id_ = 0;
    HWND ownWindow_ = nullptr;
    std::unique_ptr<CSyncEndpoint> endpoint_;
    std::unique_ptr<CSyncReplySender> replies_; // made with the first reply
};
