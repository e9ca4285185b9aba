/*
 * Writes a skin's six layer file paths, or empty paths for none, into the camera's stored settings
 * through a settings property set over the current user's store. Each path is stored as
 * zero-terminated UTF-16. The first store that fails stops the run with status 1 and leaves the
 * earlier settings written.
 */
#include "use_command.h"

#include <cstdio>
#include <string>

#include "camsource/settings_property_set.h"
#include "lumetto/settings_ids.h"
#include "platform/key_store.h"
#include "platform/utf.h"

namespace skins_tool {

int UseSkin(const lumetto::Skin* skin) {
  platform::KeyStore store;
  auto bag = PropertyBag::Create(store, kSettingsKey);
  if (!bag) {
    std::fprintf(stderr, "lumetto-skins: cannot open the settings store %s\n", store.File().c_str());
    return 1;
  }
  MixerController no_camera;
  SettingsPropertySet settings(std::move(bag), no_camera);
  // The order the application sets them in: per layer its movie, then its image.
  constexpr uint32_t kIds[lumetto::kLayerCount][2] = {
      {kBackgroundMovie, kBackgroundImage}, {kForegroundMovie, kForegroundImage}, {kSkinMovie, kSkinImage}};
  for (int layer = 0; layer < lumetto::kLayerCount; ++layer) {
    for (int kind = 0; kind < 2; ++kind) {
      std::u16string text;
      if (skin) {
        const auto& info = kind == 0 ? skin->Layer(layer).movie : skin->Layer(layer).image;
        text = platform::ToUtf16(std::wstring_view(info.GetFilePath()));
      }
      // With no skin only the terminator remains, so each of the six settings is stored as an
      // empty text of two bytes.
      text.push_back(u'\0');
      // Two bytes per UTF-16 code unit, the terminator included.
      if (settings.Store(kIds[layer][kind], text.data(), uint32_t(text.size() * 2)) != S_OK) {
        std::fprintf(stderr, "lumetto-skins: could not store setting %u in %s\n", kIds[layer][kind],
                     store.File().c_str());
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace skins_tool
