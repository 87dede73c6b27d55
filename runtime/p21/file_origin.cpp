// file_origin.cpp - the header fields and instance numbers of read models.
#include "runtime/p21/file_origin.h"

#include <algorithm>
#include <string>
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

// The model as it was when its file was read: a deleted model's handle may
// serve a new model once the fresh ones run out, which must not take the
// old one's origin.
struct Remembered {
  const Model* model = nullptr;
  std::string name;
  ModelOrigin origin;
};
std::unordered_map<SdaiModel, Remembered> g_origins;

bool stillThere(const Session& session, SdaiModel handle, const Remembered& remembered) {
  const Model* model = session.model(handle);
  return model == remembered.model && model->name() == remembered.name;
}

}  // namespace

void rememberOrigin(SdaiModel model, ModelOrigin origin) {
  const Session* session = currentSession();
  if (!session || !session->model(model)) return;
  // Those of models deleted since go first: nothing else frees them.
  std::erase_if(g_origins, [&](const auto& entry) { return !stillThere(*session, entry.first, entry.second); });
  g_origins[model] = Remembered{session->model(model), session->model(model)->name(), std::move(origin)};
}

const ModelOrigin* originOf(SdaiModel model) {
  const Session* session = currentSession();
  if (!session) return nullptr;
  const auto it = g_origins.find(model);
  if (it == g_origins.end() || !stillThere(*session, model, it->second)) return nullptr;
  return &it->second.origin;
}

void forgetOrigins() { g_origins.clear(); }

}  // namespace rt::p21
