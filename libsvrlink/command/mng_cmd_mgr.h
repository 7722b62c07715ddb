#pragma once
// The command manager: carries every device command over one UDP socket to
// the login's directory server. It numbers each command with a u16 sequence
// number, sends it, resends it while no reply has come, gives up after a
// fixed time, matches replies by sequence number and reports each result
// once, through the command's own callback or the manager's message callback.
//
// Ownership: the manager owns every command and every result message it
// made. A command carries a reference count: one reference for the table
// (passed on to a delivered message, or dropped when the result goes to
// nobody) and one for the caller when it took the out handle. A command
// whose count reached 0 is deleted at the next tick or reply.
//
// All time rules read the injectable tick clock. Callbacks run on the
// worker with the table lock held; the lock is recursive, so a callback may
// release messages and handles and queue new commands.
#include "base/mutex_lock.h"
#include "base/sock.h"
#include "base/thread_base.h"
#include "libsvrlink/command/mng_cmd.h"

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CIMngCmdMgr {
public:
    static constexpr uint32_t kResendMs = 10000;
    static constexpr uint32_t kGiveUpMs = 21000;   // after the last send
    static constexpr uint32_t kTickMs = 500;
    static constexpr int kRecvWaitMs = 200;
    static constexpr int kSendWaitMs = 200;
    static constexpr size_t kRecvBytes = kMngCmdDatagramBytes;

    // Results of Queue.
    static constexpr int kQueued = 0;
    static constexpr int kRefused = 1;        // no free sequence number or a body that does not fit
    static constexpr int kNotLoggedIn = 101;

    // The process-wide manager, created on first use and destroyed (worker
    // stopped, every command and message freed) when the library unloads.
    static CIMngCmdMgr& Instance();

    virtual ~CIMngCmdMgr();
    CIMngCmdMgr(const CIMngCmdMgr&) = delete;
    CIMngCmdMgr& operator=(const CIMngCmdMgr&) = delete;

    // 0 when the worker started; 1 when it already runs or no socket could be made.
    int StartWork();
    // Stops the worker (waiting for it) and closes the socket. Drops the
    // table's references: commands nobody holds are deleted, commands whose
    // handle or message the caller still holds stay alive until released.
    // 0; 1 when called from a callback (the worker cannot wait for itself).
    int StopWork();
    bool IsWorking() const { return m_thread.IsThreadRunning(); }

    // The message callback for commands without their own callback; it is
    // called only when both fn and user are non-null.
    void RegMsgCB(void* user, MngCmdMsgCB fn);
    // Frees a result message and drops the reference it held. 1 for null or
    // a message this manager does not hold (already released).
    int ReleaseMsg(_tagMngCmdMsg* msg);
    // Clears the command's callback and drops the caller's reference. 1 for
    // null, an unknown command or a handle already released.
    int ReleaseHandle(void* handle);

    // Takes the command: numbers it, stores it in the table, builds and
    // sends it. kNotLoggedIn (the command is deleted) before a login; when
    // handle is not null it receives the command and the caller holds a
    // reference. A sequence number still in use is skipped.
    int Queue(std::unique_ptr<CIMngCmd> cmd, void** handle);

    // Observation for tests.
    size_t CommandCount();        // in the table and held after StopWork
    size_t TableCount();
    size_t MessageCount();
    // The next command gets sequence + 1.
    void SetSequenceCounter(uint16_t sequence);
    // Ticks run so far and datagrams received so far (each counted after it
    // has been handled, dropped or not).
    uint64_t TickCount() const { return m_tickCount.load(); }
    uint64_t DatagramCount() const { return m_datagramCount.load(); }

private:
    struct HeldMessage {
        std::unique_ptr<_tagMngCmdMsg> msg;
        CIMngCmd* cmd = nullptr;   // owned by the table or by m_held
    };

    CIMngCmdMgr();

    static uint32_t ThreadEntry(void* self);
    uint32_t Process();
    void HandleDatagram(size_t size, const sockaddr_in& from);
    void OnReply(uint16_t sequence, uint8_t result, const uint8_t* payload, size_t length);
    void Tick();
    void Send(CIMngCmd& cmd);
    void Report(CIMngCmd& cmd, int32_t result);
    _tagMngCmdMsg* MakeMessage(CIMngCmd& cmd, int32_t result);
    // Drops one reference; a held command whose count reached 0 is deleted.
    void DropReference(CIMngCmd& cmd);
    bool IsKnown(const CIMngCmd* cmd) const;
    // The login's current server, resolved (cached per host and port).
    bool ServerAddress(sockaddr_in& address);

    CThreadBase m_thread;
    std::mutex m_workLock;                // serialises StartWork and StopWork
    uint32_t m_startTick = 0;             // set before the worker starts

    mutable CMutexLock m_lock;            // the table lock: everything below
    std::map<uint16_t, std::unique_ptr<CIMngCmd>> m_table;
    std::vector<std::unique_ptr<CIMngCmd>> m_held;   // out of the table, still referenced
    std::unordered_map<const _tagMngCmdMsg*, HeldMessage> m_messages;
    MngCmdMsgCB m_msgFn = nullptr;
    void* m_msgUser = nullptr;
    uint16_t m_sequence = 0;
    SOCKET m_sock = INVALID_SOCKET;
    std::string m_serverHost;
    uint16_t m_serverPort = 0;
    sockaddr_in m_serverAddr{};
    bool m_serverCached = false;     // the fields above belong to host and port
    bool m_serverResolved = false;

    std::array<uint8_t, kRecvBytes> m_recv{};   // the worker's alone
    std::atomic<uint64_t> m_tickCount{0};
    std::atomic<uint64_t> m_datagramCount{0};
};
