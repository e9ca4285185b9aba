// lumetto-settings: shows and changes the stored settings of the virtual
// camera, as the camera reads them when it starts.
#include <cstdio>
#include <cstring>
#include <string>

#include "camsource/settings_property_set.h"
#include "graphkit/devices.h"
#include "graphkit/file_cameras.h"
#include "lumetto/setting_table.h"
#include "setting_text.h"

namespace {

// Printed to standard error after a problem line on wrong use, and to standard output with status
// 0 for -h or --help.
constexpr const char* kUsage =
    "usage: lumetto-settings list\n"
    "       lumetto-settings get NAME|ID\n"
    "       lumetto-settings set NAME|ID VALUE\n"
    "       lumetto-settings ranges\n"
    "       lumetto-settings devices\n"
    "       lumetto-settings add-file-camera FILE | remove-file-camera FILE\n"
    "Settings are stored for the current user and apply when the camera next starts;\n"
    "a running camera takes changes from the Lumetto application. set takes what the\n"
    "camera accepts; ranges lists it, with what the application's controls offer.\n";

// A null problem prints only the usage text. Status 2 marks wrong use, while 1 marks a store or
// device failure.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "lumetto-settings: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

int List(SettingsPropertySet& settings) {
  std::printf("id\tname\ttype\tvalue\tdefault\n");
  // Walks every id below kSettingCount, including actions and settings without a value, so the
  // listed ids are the same numbers get and set accept.
  for (uint32_t id = 0; id < kSettingCount; ++id) {
    const SettingDescription& info = SettingOf(id);
    // Text settings always have a value and other settings only when their size is non-zero. Those
    // without one print "-" and their value is never read.
    const bool hasValue = info.IsText() || info.Size() > 0;
    std::printf("%u\t%s\t%s\t%s\t%s\n", id, info.name, TypeName(id),
                hasValue ? FormatValue(settings.Value(id)).c_str() : "-", FormatDefault(id).c_str());
  }
  return 0;
}

int Get(SettingsPropertySet& settings, uint32_t id) {
  const SettingDescription& info = SettingOf(id);
  // The same test as in List: asking for a setting that carries no value is wrong use, so this
  // returns 2 rather than 1.
  if (!info.IsText() && info.Size() == 0) {
    std::fprintf(stderr, "lumetto-settings: setting %u has no value\n", id);
    return 2;
  }
  std::printf("%s\n", FormatValue(settings.Value(id)).c_str());
  return 0;
}

int Set(SettingsPropertySet& settings, uint32_t id, const std::string& text) {
  // ParseValue gives either bytes or a non-empty error. Type, range and access errors count as
  // wrong use (2), and only a failed store returns 1.
  const SetData data = ParseValue(id, text);
  if (!data.error.empty()) {
    std::fprintf(stderr, "lumetto-settings: %s\n", data.error.c_str());
    return 2;
  }
  // The camera applies the stored settings when it starts; here they are only stored.
  if (settings.Store(id, data.bytes.data(), uint32_t(data.bytes.size())) != S_OK) {
    std::fprintf(stderr, "lumetto-settings: could not store %s in %s\n", SettingOf(id).name,
                 settings.Bag()->Store().File().c_str());
    return 1;
  }
  // Reads the value back from the property set instead of echoing the typed text, so the output
  // shows what the store now holds in its formatted form.
  std::printf("%s\t%s\n", SettingOf(id).name, FormatValue(settings.Value(id)).c_str());
  return 0;
}

// What set accepts and what the application's controls offer, per setting
// that holds a stored value.
int Ranges() {
  std::printf("id\tname\tdefault\taccepted\tcontrols\n");
  for (uint32_t id = 0; id < kSettingCount; ++id) {
    const SettingDescription& info = SettingOf(id);
    // Only kStored settings are listed, because those are the only ones ParseValue lets set write.
    if (info.access != SettingAccess::kStored) continue;
    std::printf("%u\t%s\t%s\t%s\t%s\n", id, info.name, FormatDefault(id).c_str(),
                FormatRange(id, info.accepted).c_str(), FormatRange(id, info.Controls()).c_str());
  }
  return 0;
}

// The cameras found, one per line: a mark for the one in use, the path the
// settings know it by, its name and its second name.
int ListDevices(SettingsPropertySet& settings) {
  APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
  if (!devices.Enumerate(0)) {
    std::fprintf(stderr, "lumetto-settings: the video sources cannot be listed\n");
    return 1;
  }
  // A device is marked only when its path equals the formatted kSourceDevice value exactly,
  // character for character.
  const std::string inUse = FormatValue(settings.Value(kSourceDevice));
  // Finding no camera is only a notice: the header-less list is empty and the status stays 0.
  if (devices.GetCount() == 0) std::fprintf(stderr, "lumetto-settings: no cameras found\n");
  for (const auto& [path, device] : devices)
    std::printf("%s\t%s\t%s\t%s\n", path == inUse ? "*" : " ", path.c_str(), device.Name().c_str(),
                device.SecondName().c_str());
  return 0;
}

int FileCamera(const std::string& command, const char* file) {
  // main only calls this with one of the two command names, so any name other than add-file-camera
  // means removal.
  if (command == "add-file-camera" ? APP_DSHOW::AddFileCamera(file) : APP_DSHOW::RemoveFileCamera(file)) return 0;
  std::fprintf(stderr, "lumetto-settings: cannot %s '%s'\n",
               command == "add-file-camera" ? "list as a camera the file" : "take off the list the file", file);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(nullptr);
  const std::string command = argv[1];
  // Help is answered before the settings store is opened, so it works even where the store cannot
  // be opened.
  if (command == "-h" || command == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }

  platform::KeyStore store;
  // The store is opened for every command, so even ranges and the file-camera commands fail with
  // status 1 when it cannot be opened.
  auto bag = PropertyBag::Create(store, kSettingsKey);
  if (!bag) {
    std::fprintf(stderr, "lumetto-settings: cannot open the settings store %s\n", store.File().c_str());
    return 1;
  }
  MixerController noCamera;
  // The bag is moved into the property set and not used again in main.
  SettingsPropertySet settings(std::move(bag), noCamera);

  // Each command checks the exact argument count, so extra or missing arguments fall through to
  // the usage message at the end.
  if (command == "list" && argc == 2) return List(settings);
  if (command == "ranges" && argc == 2) return Ranges();
  if (command == "devices" && argc == 2) return ListDevices(settings);
  if ((command == "add-file-camera" || command == "remove-file-camera") && argc == 3)
    return FileCamera(command, argv[2]);
  if ((command == "get" && argc == 3) || (command == "set" && argc == 4)) {
    // Accepts a number below kSettingCount or a setting name in any case.
    const auto id = ParseSettingId(argv[2]);
    if (!id) {
      std::fprintf(stderr, "lumetto-settings: no setting named '%s' (see lumetto-settings list)\n", argv[2]);
      return 2;
    }
    return command == "get" ? Get(settings, *id) : Set(settings, *id, argv[3]);
  }
  // The temporary string built here lives until the end of the full expression, so the pointer
  // Usage receives stays valid while it prints.
  return Usage(("unknown command or wrong arguments: " + command).c_str());
}
