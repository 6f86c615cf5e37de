// The INI engine against a plain model of it, shared by the targets that
// open an INI text from memory: any text, then gets and sets with any keys
// and values, each checked against the model, with the text checked to stay
// inside its buffer after every step.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/ini.h"

namespace ini_model {

inline void check(bool ok) {
  if (!ok) std::abort();
}

// What the engine should hold, kept with std::string.
struct Model {
  std::string text;
  std::uint64_t size = 0;

  static char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
  static std::string cKey(const std::string& key) {
    return std::string(key.c_str()).substr(0, kINIMaxKeyLength);
  }

  std::size_t find(const std::string& key) const {
    if (key.empty()) return std::string::npos;
    for (std::size_t i = 0; i + key.size() < text.size(); i++) {
      bool same = text[i + key.size()] == '=';
      for (std::size_t j = 0; same && j < key.size(); j++) same = fold(text[i + j]) == fold(key[j]);
      std::size_t b = i;
      while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) b--;
      if (same && (b == 0 || text[b - 1] == '\r' || text[b - 1] == '\n')) return i;
    }
    return std::string::npos;
  }
  std::string value(const std::string& key, std::size_t limit) const {
    const std::size_t at = find(key);
    if (at == std::string::npos) return "";
    std::string v;
    for (std::size_t i = at + key.size() + 1; i < text.size() && v.size() < limit; i++) {
      if (text[i] == '\r' || text[i] == '\n') break;
      v += text[i];
    }
    return v;
  }
  int getInt(const std::string& key, int def, int lo, int hi) const {
    const std::string v = value(key, kINIMaxIntLength);
    std::size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
    if (i >= v.size()) return def;
    long long n = 0;
    for (; i < v.size(); i++) {
      if (v[i] < '0' || v[i] > '9') return def;
      n = n * 10 + (v[i] - '0');
    }
    if (v[0] == '-') n = -n;
    return n < lo ? lo : n > hi ? hi : static_cast<int>(n);
  }
  bool set(const std::string& key, const std::string& v) {
    if (key.empty()) return false;
    const std::size_t at = find(key);
    std::string next;
    if (at != std::string::npos) {
      std::size_t end = at + key.size() + 1;
      while (end < text.size() && text[end] != '\r' && text[end] != '\n') end++;
      next = text.substr(0, at) + key + "=" + v + text.substr(end);
      if (next.size() + 1 > size && next.size() + 1 > (size / 1024 + 1) * 1024) return false;
    } else {
      next = text + key + "=" + v + "\r\n";
      if (next.size() + 1 > size && next.size() + 1 > (size / 1024 + 1) * 1024) return false;
    }
    if (next.size() + 1 > size) size = (size / 1024 + 1) * 1024;
    text = next;
    return true;
  }
};

inline void checkBuffer(const Model& model) {
  check(INIBuffer != nullptr);
  check(BufferSize == model.size);
  check(std::memchr(INIBuffer, '\0', BufferSize) != nullptr);
  check(model.text == INIBuffer);
}

/// Opens a text of the input from memory and runs up to 48 gets and sets on
/// it; returns the model of what the engine now holds (the text stays open).
inline Model openAndEdit(FuzzedDataProvider& in) {
  const std::string file = in.ConsumeRandomLengthString(4096);
  check(INIOpenText(file.data(), static_cast<dword>(file.size())) == 1);
  Model model;
  // A leading UTF-8 byte-order mark is not part of the text.
  const bool marked = file.size() >= 3 && file.compare(0, 3, "\xEF\xBB\xBF") == 0;
  model.text = std::string(file.c_str() + (marked ? 3 : 0));
  if (model.text.empty() || (model.text.back() != '\r' && model.text.back() != '\n'))
    model.text += "\r\n";
  model.size = (file.size() / 512 + 2) * 512;
  checkBuffer(model);

  for (int step = 0; step < 48 && in.remaining_bytes() > 0; step++) {
    const std::string key = in.ConsumeRandomLengthString(120);
    const std::string k = Model::cKey(key);
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: {
        const int lo = in.ConsumeIntegral<int>();
        const int hi = in.ConsumeIntegral<int>();
        const int def = in.ConsumeIntegral<int>();
        check(INIGetInt(key.c_str(), def, lo, hi) ==
              (k.empty() ? def : model.getInt(k, def, lo, hi)));
        break;
      }
      case 1: {
        const dword maxLength = in.ConsumeIntegralInRange<dword>(1, 300);
        const std::string def = in.ConsumeRandomLengthString(400);
        std::vector<char> out(maxLength + 1);  // exactly what the contract asks for
        check(INIGetString(key.c_str(), out.data(), def.c_str(), maxLength) == 1);
        std::string want = k.empty() ? "" : model.value(k, maxLength);
        if (want.empty()) want = std::string(def.c_str()).substr(0, maxLength - 1);
        check(want == out.data());
        break;
      }
      case 2: {
        const std::string value = in.ConsumeRandomLengthString(1500);
        const bool done = model.set(k, std::string(value.c_str()));
        check(INISetString(key.c_str(), value.c_str()) == (done ? 1 : 0));
        break;
      }
      case 3: {
        const int value = in.ConsumeIntegral<int>();
        const bool done = model.set(k, std::to_string(value));
        check(INISetInt(key.c_str(), value) == (done ? 1 : 0));
        break;
      }
      default:
        check(INIKeyExists(key.c_str()) ==
              (k.empty() || model.find(k) == std::string::npos ? 0 : 1));
        break;
    }
    checkBuffer(model);
  }
  return model;
}

}  // namespace ini_model
