#include "client/server_url.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

std::string Trim(const std::string& text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  const auto begin = std::find_if(text.begin(), text.end(), notSpace);
  const auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

std::string ReadIniValue(const std::string& settingsFile, const std::string& section, const std::string& key) {
  std::ifstream in(settingsFile);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    if (trimmed.front() == '[' && trimmed.back() == ']') {
      inSection = SameName(Trim(trimmed.substr(1, trimmed.size() - 2)), section);
      continue;
    }
    const auto equals = trimmed.find('=');
    if (inSection && equals != std::string::npos && SameName(Trim(trimmed.substr(0, equals)), key)) {
      return Trim(trimmed.substr(equals + 1));
    }
  }
  return {};
}

std::string ResolveServerUrl(const std::string& settingsFile) {
  if (const char* fromEnvironment = std::getenv("MARLET_SERVER_URL"); fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  if (std::string fromFile = ReadIniValue(settingsFile, "SERVER", "URL"); !fromFile.empty()) return fromFile;
  return kDefaultServerUrl;
}
