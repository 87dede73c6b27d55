// file_origin.cpp - the header fields and instance numbers of read models.
#include "runtime/p21/file_origin.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/store/store.h"

namespace rt::p21 {

void FileNumbers::add(SdaiInstance instance, std::uint64_t number) {
  m_largest = std::max(m_largest, number);
  if (m_pairs.empty()) {
    if (m_runCount == 0 && number == 1) {
      m_runFirst = instance;
      m_runCount = 1;
      return;
    }
    if (m_runCount > 0 && number == m_runCount + 1 &&
        static_cast<std::uint64_t>(instance) == static_cast<std::uint64_t>(m_runFirst) + m_runCount) {
      ++m_runCount;
      return;
    }
  }
  m_pairs.emplace_back(instance, number);
}

void FileNumbers::finish() {
  if (!std::is_sorted(m_pairs.begin(), m_pairs.end())) std::sort(m_pairs.begin(), m_pairs.end());
}

std::uint64_t FileNumbers::find(SdaiInstance instance) const {
  if (m_runCount > 0 && instance >= m_runFirst &&
      static_cast<std::uint64_t>(instance - m_runFirst) < m_runCount)
    return static_cast<std::uint64_t>(instance - m_runFirst) + 1;
  const auto it = std::lower_bound(m_pairs.begin(), m_pairs.end(), std::make_pair(instance, std::uint64_t{0}));
  return it != m_pairs.end() && it->first == instance ? it->second : 0;
}

namespace {
std::unordered_map<SdaiModel, ModelOrigin> g_origins;
}

void rememberOrigin(SdaiModel model, ModelOrigin origin) {
  // Those of models deleted since go first: a deleted model's handle is
  // never given again, so nothing else would free them.
  if (const Session* session = currentSession())
    std::erase_if(g_origins, [&](const auto& entry) { return session->model(entry.first) == nullptr; });
  g_origins[model] = std::move(origin);
}

const ModelOrigin* originOf(SdaiModel model) {
  const Session* session = currentSession();
  if (!session || !session->model(model)) return nullptr;
  const auto it = g_origins.find(model);
  return it == g_origins.end() ? nullptr : &it->second;
}

void forgetOrigins() { g_origins.clear(); }

}  // namespace rt::p21
