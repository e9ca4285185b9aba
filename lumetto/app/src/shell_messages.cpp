/*
 * Turns shell socket messages into previewer actions. Activation raises the shell window. A closed
 * link restarts the previewer with no parameters. A copied block restarts it with the block's text
 * as its link parameters, and when those equal the current ones it also clears the source device
 * and shows the lost-camera problem.
 */
#include "lumetto_app/shell_messages.h"

#include <cstring>

#include "lumetto/settings_ids.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/shell_window.h"
#include "lumetto_app/ui_text.h"

namespace lumetto {

void ShellMessages::OnActivate() { shell_.Activate(); }

void ShellMessages::OnLinkClosed() {
  previewer_.End(false);
  previewer_.Begin({}, true);
}

void ShellMessages::OnCopyData(uint32_t, const QByteArray& block) {
  const std::u16string text = BlockText(block);
  const bool same = previewer_.LinkParametersEqual(text);
  previewer_.End(false);
  previewer_.Begin(text, true);
  if (!same) return;
  if (APP_DSHOW::IPropertySetter* setter = previewer_.Setter()) setter->SetString(kSourceDevice, u"");
  previewer_.ShowProblem(previewer_.LostCameraText());
}

std::u16string ShellMessages::BlockText(const QByteArray& block) {
  // The block is read as UTF-16 units, so an odd last byte is dropped; the text is then cut at its
  // first zero unit.
  std::u16string text(size_t(block.size()) / 2, u'\0');
  std::memcpy(text.data(), block.constData(), text.size() * 2);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

}  // namespace lumetto
