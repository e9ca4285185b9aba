#include "setting_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "camsource/setting_table.h"
#include "platform/utf.h"

namespace {

bool SameText(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

template <typename T>
std::optional<T> Whole(const std::string& text) {
  T v;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string Number(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <typename T>
std::vector<uint8_t> Bytes(T v) {
  std::vector<uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

}  // namespace

std::optional<uint32_t> ParseSettingId(const std::string& text) {
  if (auto id = Whole<uint32_t>(text); id && *id < kSettingCount) return id;
  for (uint32_t id = 0; id < kSettingCount; ++id)
    if (std::strcmp(SettingOf(id).name, "UNDEFINED") != 0 && SameText(text, SettingOf(id).name)) return id;
  return std::nullopt;
}

const char* TypeName(uint32_t id) {
  switch (SettingOf(id).type) {
    case SetType::kI4: return "int32";
    case SetType::kUI4: return "uint32";
    case SetType::kUI1: return "uint8";
    case SetType::kR8: return "double";
    case SetType::kText: return "text";
    case SetType::kNotStored: return "action";
    case SetType::kReadOnly: return "read-only";
    case SetType::kRefused: return SettingOf(id).text ? "text, fixed" : "int32, fixed";
  }
  return "";
}

std::string FormatValue(const Variant& value) {
  if (auto* t = std::get_if<std::u16string>(&value)) return platform::ToUtf8(*t);
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* u = std::get_if<uint32_t>(&value)) return std::to_string(*u);
  if (auto* b = std::get_if<uint8_t>(&value)) return std::to_string(*b);
  if (auto* d = std::get_if<double>(&value)) return Number(*d);
  return "-";
}

std::string FormatDefault(uint32_t id) {
  const SettingInfo& info = SettingOf(id);
  if (id == kSamplesDumpFile) return platform::ToUtf8(DefaultDumpFile());
  if (info.text) return "";
  if (info.size == 0) return "-";
  return Number(info.number);
}

SetData ParseValue(uint32_t id, const std::string& text) {
  const SettingInfo& info = SettingOf(id);
  const std::string name = info.name;
  switch (info.type) {
    case SetType::kText: {
      std::u16string t = platform::ToUtf16(text);
      if (t.size() >= kTextCapacity) return {{}, name + " holds at most " + std::to_string(kTextCapacity - 1) + " characters"};
      t.push_back(u'\0');
      std::vector<uint8_t> b(t.size() * 2);
      std::memcpy(b.data(), t.data(), b.size());
      return {std::move(b), ""};
    }
    case SetType::kI4:
      if (auto v = Whole<int32_t>(text)) return {Bytes(*v), ""};
      return {{}, name + " takes a whole number (0 or 1 for a switch)"};
    case SetType::kUI4:
      if (auto v = Whole<uint32_t>(text)) return {Bytes(*v), ""};
      return {{}, name + " takes a whole number from 0 to 4294967295"};
    case SetType::kUI1:
      if (auto v = Whole<uint8_t>(text)) return {Bytes(*v), ""};
      return {{}, name + " takes a whole number from 0 to 255"};
    case SetType::kR8: {
      auto v = Whole<double>(text);
      if (v && std::isfinite(*v)) return {Bytes(*v), ""};
      return {{}, name + " takes a number"};
    }
    case SetType::kNotStored:
      return {{}, "setting " + std::to_string(id) + " acts on a running camera and is not stored"};
    case SetType::kReadOnly:
      return {{}, name + " follows the camera's output format and cannot be set"};
    case SetType::kRefused:
      return {{}, name + " cannot be set"};
  }
  return {{}, "unknown setting"};
}
