// The local socket through which running instances reach each other: "reload the recent files"
// (window message 0x413 of the original) and "come to the front".
#pragma once

#include <QLocalServer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class InstanceMessage {
    ReloadRecentFiles, // 0x413: the recent-file list in the profile changed
    ComeToFront,       // another instance wanted to open a file this one holds
};

// One server per instance, a Unix socket "inst-<pid>.sock" in the given folder (normally the
// folder of the open-file table). The handler runs on the thread of the event loop that owns the
// channel, once per message received. Needs a Q(Core)Application; sending does not need an event loop.
class InstanceChannel
{
public:
    using Handler = std::function<void(InstanceMessage)>;

    // folder is created (0700) when missing.
    explicit InstanceChannel(std::filesystem::path folder);
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Starts listening; a stale socket of the same name (a dead process with this PID) is removed
    // first. False when the socket cannot be made (the instance is then just not reachable).
    bool listen(Handler handler);
    // The path other instances connect to; empty before a successful listen.
    const std::string& endpoint() const { return m_endpoint; }

    // Delivers one message to the instance at endpoint, waiting at most timeoutMs for the connection
    // and the write. False when nobody listens there or the write did not complete. ComeToFront is
    // answered by the receiving instance as it reads it: false also when that answer does not come
    // within timeoutMs (an instance that is stopped or hangs, whose connection the system queued).
    static bool send(const std::string& endpoint, InstanceMessage message, int timeoutMs = 1000);

private:
    std::filesystem::path m_folder;
    std::string m_endpoint;
    std::unique_ptr<QLocalServer> m_server;
    Handler m_handler;
};

} // namespace platform
