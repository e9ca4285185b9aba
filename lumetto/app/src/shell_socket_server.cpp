/*
 * Listens on a local socket for one-line messages and passes them to a ShellMessageReceiver. Each
 * connection may send one line of three space-separated words. It gets "0\n" back when Dispatch
 * accepts the line, and is then disconnected and deleted.
 */
#include "lumetto_app/shell_socket_server.h"

#include <QLocalSocket>
#include <QTimer>

#include "lumetto/shell_messages.h"
#include "platform/shell_socket.h"

namespace lumetto {

namespace {
// A sender that connects and says nothing is dropped after this long.
constexpr int kLineWaitMs = 2000;
}  // namespace

ShellSocketServer::ShellSocketServer(ShellMessageReceiver& receiver, QObject* parent)
    : QObject(parent), receiver_(receiver) {
  connect(&server_, &QLocalServer::newConnection, this, &ShellSocketServer::OnConnection);
}

ShellSocketServer::~ShellSocketServer() { Close(); }

bool ShellSocketServer::Listen() {
  const auto path = platform::MakeShellSocketPath();
  if (!path) return false;
  path_ = QString::fromStdString(path->string());
  // Only the copy that holds the instance lock listens: a socket file there
  // is one a dead copy left behind.
  QLocalServer::removeServer(path_);
  // UserAccessOption limits the socket to the user running this process.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(path_);
}

void ShellSocketServer::Close() {
  if (!server_.isListening()) return;
  server_.close();
  QLocalServer::removeServer(path_);
}

void ShellSocketServer::OnConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The timer's context is the socket, so the abort is dropped if the socket is deleted first.
    QTimer::singleShot(kLineWaitMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A partial line waits for more data, but more than kMaxLine bytes with no newline ends the
      // connection.
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxLine) socket->abort();
        return;
      }
      const QByteArray line = socket->readLine(kMaxLine).trimmed();
      if (Dispatch(line)) {
        socket->write("0\n");
        socket->flush();
      }
      // Only the first line is read; a rejected line gets no reply before the disconnect.
      socket->disconnectFromServer();
    });
  }
}

bool ShellSocketServer::Dispatch(const QByteArray& line) {
  const QList<QByteArray> words = line.split(' ');
  // Every message needs exactly three words, even activate and link-closed, which use only the
  // first.
  if (words.size() != 3) return false;
  if (words[0] == kActivateMessage) {
    receiver_.OnActivate();
    return true;
  }
  if (words[0] == kLinkClosedMessage) {
    receiver_.OnLinkClosed();
    return true;
  }
  if (words[0] != "WM_COPYDATA") return false;
  bool number = false;
  const uint32_t id = words[1].toUInt(&number);
  const auto block = QByteArray::fromBase64Encoding(words[2], QByteArray::AbortOnBase64DecodingErrors);
  // A non-numeric id or any base64 error rejects the whole line.
  if (!number || !block) return false;
  receiver_.OnCopyData(id, *block);
  return true;
}

}  // namespace lumetto
