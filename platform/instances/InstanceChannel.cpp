// Local-socket messages between instances: one line of text per message.
#include "platform/instances/InstanceChannel.h"

#include "platform/files/PrivateFolder.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kAnswer[] = "ok\n"; // to "front"

QByteArray wireOf(InstanceMessage m)
{
    return m == InstanceMessage::ReloadRecentFiles ? QByteArrayLiteral("0x413\n")
                                                   : QByteArrayLiteral("front\n");
}

} // namespace

InstanceChannel::InstanceChannel(std::filesystem::path folder) : m_folder(std::move(folder))
{
    std::error_code ec;
    if (!std::filesystem::exists(m_folder, ec))
        files::makePrivateFolder(m_folder);
}

InstanceChannel::~InstanceChannel()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

bool InstanceChannel::listen(Handler handler)
{
    m_handler = std::move(handler);
    const std::filesystem::path socketPath = m_folder / ("inst-" + std::to_string(::getpid()) + ".sock");
    const QString name = QString::fromStdString(socketPath.string());
    QLocalServer::removeServer(name); // only a dead process with our PID can have left it
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name))
        return false;
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    if (!m_handler)
                        continue;
                    if (line == "0x413") {
                        m_handler(InstanceMessage::ReloadRecentFiles);
                    } else if (line == "front") {
                        // Answered first: the sender waits for it to know that this instance runs.
                        socket->write(kAnswer);
                        socket->flush();
                        m_handler(InstanceMessage::ComeToFront);
                    }
                }
            });
        }
    });
    m_server = std::move(server);
    m_endpoint = socketPath.string();
    return true;
}

bool InstanceChannel::send(const std::string& endpoint, InstanceMessage message, int timeoutMs)
{
    if (endpoint.empty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(endpoint), QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(wireOf(message));
    bool ok = socket.waitForBytesWritten(timeoutMs) || socket.bytesToWrite() == 0;
    // The system queues a connection and its line for a listener that is stopped or hangs; only the
    // answer tells that the instance runs and heard it.
    if (ok && message == InstanceMessage::ComeToFront) {
        const QDeadlineTimer deadline(timeoutMs);
        while (ok && !socket.canReadLine())
            ok = socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        ok = ok && socket.readLine() == QByteArray(kAnswer);
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return ok;
}

} // namespace platform
