#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace quolmir {
namespace {

constexpr quint32 kHandOverMagic = 0x514c4d31; // "QLM1"
constexpr char kTaken = 'K';
// A hand-over is a list of paths; anything larger is not one of ours.
constexpr qint64 kMostBytes = 64 << 20;
constexpr int kConnectMs = 2000;
// The running window may be showing a message box: its event loop still answers.
constexpr int kAnswerMs = 15000;

bool SendPaths(QLocalSocket& socket, const QStringList& paths) {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kHandOverMagic << paths;
    socket.write(message);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == kTaken;
}

enum class Arrival { Incomplete, Complete, Foreign };

// Whether the whole hand-over has arrived; its paths when it has.
Arrival ReadPaths(QLocalSocket& socket, QStringList& paths) {
    if (socket.bytesAvailable() > kMostBytes)
        return Arrival::Foreign;
    QDataStream in(&socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    quint32 magic = 0;
    in >> magic;
    if (in.status() == QDataStream::Ok && magic != kHandOverMagic)
        return Arrival::Foreign;
    in >> paths;
    if (in.commitTransaction())
        return Arrival::Complete;
    return in.status() == QDataStream::ReadPastEnd ? Arrival::Incomplete : Arrival::Foreign;
}

} // namespace

QString InstanceSocketPath() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (runtime.isEmpty() || data.isEmpty())
        return {};
    // One per data folder: tests and users with their own data folder never meet another's window.
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(data), QCryptographicHash::Sha1).toHex();
    return runtime + QStringLiteral("/quolmir-") + QString::fromLatin1(key.left(16)) +
           QStringLiteral(".socket");
}

InstanceListener::InstanceListener(std::unique_ptr<QLocalServer> server) : server_(std::move(server)) {
    server_->setParent(nullptr);
    connect(server_.get(), &QLocalServer::newConnection, this, &InstanceListener::Accept);
}

InstanceListener::~InstanceListener() {
    server_->close();
}

void InstanceListener::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            if (socket->property("taken").toBool())
                return;
            QStringList paths;
            switch (ReadPaths(*socket, paths)) {
            case Arrival::Incomplete:
                return;
            case Arrival::Foreign:
                socket->abort();
                return;
            case Arrival::Complete:
                socket->setProperty("taken", true);
                socket->putChar(kTaken);
                socket->flush();
                Q_EMIT pathsOpened(paths);
                return;
            }
        });
    }
}

InstanceClaim ClaimInstance(const QStringList& paths) {
    InstanceClaim claim;
    const QString socketPath = InstanceSocketPath();
    if (socketPath.isEmpty())
        return claim;
    QStringList whole;
    for (const QString& path : paths)
        whole << QFileInfo(path).absoluteFilePath();

    // Two starts at the same moment must not both decide to be the one that runs.
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    lock.tryLock(kConnectMs);

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(kConnectMs)) {
        claim.handedOver = SendPaths(socket, whole);
        // A running Quolmir that does not answer: this start runs on its own rather than not at all.
        return claim;
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath)) {
        // Nobody answered on it: a socket left by a program that was killed.
        QLocalServer::removeServer(socketPath);
        if (!server->listen(socketPath))
            return claim;
    }
    claim.listener = std::make_unique<InstanceListener>(std::move(server));
    return claim;
}

} // namespace quolmir
