// The receiving side of the shell socket: the running application's ear for
// other processes. Each connection carries one line, "<message> <w> <l>" for
// the activation and link-closed messages or "WM_COPYDATA <id> <base64>" for
// a copy-data block, and gets "0" back once the line was handled. Lines come
// from outside and are checked: unknown or malformed ones are closed without
// an answer.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <cstdint>

namespace lumetto {

class ShellMessageReceiver {
 public:
  virtual ~ShellMessageReceiver() = default;
  virtual void OnActivate() = 0;
  virtual void OnLinkClosed() = 0;
  virtual void OnCopyData(uint32_t id, const QByteArray& block) = 0;
};

class ShellSocketServer : public QObject {
  Q_OBJECT
 public:
  // The longest line taken, with room for a copy-data block of a few KiB.
  static constexpr qint64 kMaxLine = 8192;

  explicit ShellSocketServer(ShellMessageReceiver& receiver, QObject* parent = nullptr);
  ~ShellSocketServer() override;

  // Listens at the shell socket (replacing a file a dead copy left behind);
  // false when there is no folder of ours for it or listening fails.
  bool Listen();
  void Close();
  bool IsListening() const { return server_.isListening(); }

  // Handles one line; true when it was a message this side knows.
  bool Dispatch(const QByteArray& line);

 private:
  void OnConnection();

  ShellMessageReceiver& receiver_;
  QLocalServer server_;
  QString path_;
};

}  // namespace lumetto
