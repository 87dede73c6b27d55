// backend.cpp - the registry of backends and the current one.
#include "framework/backend.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace fw {

namespace {
struct Registered {
  bool onScreen = false;
  BackendFactory factory;
};
std::map<std::string, Registered>& registry() {
  static std::map<std::string, Registered> r;
  return r;
}
Backend* g_backend = nullptr;
}  // namespace

BackendRegistration::BackendRegistration(const std::string& name, bool onScreen, BackendFactory factory) {
  registry()[name] = Registered{onScreen, std::move(factory)};
}

std::vector<std::string> registeredBackends() {
  std::vector<std::string> names;
  for (const auto& [name, r] : registry())
    if (r.onScreen) names.push_back(name);
  for (const auto& [name, r] : registry())
    if (!r.onScreen) names.push_back(name);
  return names;
}

bool backendIsOnScreen(const std::string& name) {
  auto it = registry().find(name);
  return it != registry().end() && it->second.onScreen;
}

std::unique_ptr<Backend> createBackend(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second.factory();
}

// Without an installed backend (a test that builds windows directly) the
// headless one serves, if it is linked in.
Backend& backend() {
  if (g_backend) return *g_backend;
  static std::unique_ptr<Backend> fallback = createBackend("headless");
  if (!fallback) {
    std::fprintf(stderr, "framework: no backend is linked into this program\n");
    std::abort();
  }
  return *fallback;
}
void setBackend(Backend* b) { g_backend = b; }
bool hasBackend() { return g_backend != nullptr || registry().count("headless") != 0; }

}  // namespace fw
