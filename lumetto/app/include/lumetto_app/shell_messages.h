// The shell window's answers to the three messages from outside: activation
// goes to the window; the camera's link closing takes the previewer back to
// its local picture; a copy-data block from a second start (the camera's
// link parameters) takes it into linked mode. The same parameters again mean
// the camera lost its device and started the application anew: property 0
// is cleared, so the camera stands its white frames in, and the previewer
// says why.
#pragma once

#include <string>

#include "lumetto_app/shell_socket_server.h"

namespace lumetto {

class Previewer;
class ShellWindow;

class ShellMessages final : public ShellMessageReceiver {
 public:
  ShellMessages(ShellWindow& shell, Previewer& previewer) : shell_(shell), previewer_(previewer) {}

  void OnActivate() override;
  void OnLinkClosed() override;
  void OnCopyData(uint32_t id, const QByteArray& block) override;

  // The command line a copy-data block carries: UTF-16 up to its first zero.
  static std::u16string BlockText(const QByteArray& block);

 private:
  ShellWindow& shell_;
  Previewer& previewer_;
};

}  // namespace lumetto
