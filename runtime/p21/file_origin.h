// file_origin.h - what a model read from an exchange file keeps of the
// file beside its instances: the header fields and the instance numbers,
// so that writing the model again (sdai-tool copy, Zentor's export of a
// loaded library) keeps them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "contract/sdai.h"
#include "runtime/p21/header.h"

namespace rt::p21 {

// Instance handle -> the number the file gave it. The usual file numbers
// its instances #1, #2, ... in order, and the reader makes their handles
// in a row: that is kept as a run; any other numbering as pairs.
class FileNumbers {
public:
  void add(SdaiInstance instance, std::uint64_t number);
  // Once every instance is added, before the first find.
  void finish();
  // 0 for an instance the file did not give.
  std::uint64_t find(SdaiInstance instance) const;
  std::uint64_t largest() const { return m_largest; }
  bool empty() const { return m_runCount == 0 && m_pairs.empty(); }

private:
  SdaiInstance m_runFirst = 0;   // handle of #1 ...
  std::uint64_t m_runCount = 0;  // ... and of the run's last, m_runFirst + m_runCount - 1
  std::vector<std::pair<SdaiInstance, std::uint64_t>> m_pairs;  // by handle, after the run
  std::uint64_t m_largest = 0;
};

struct ModelOrigin {
  HeaderInfo header;
  FileNumbers numbers;
};

// The origins of the models the toolkit read (ReadXF) in this session.
void rememberOrigin(SdaiModel model, ModelOrigin origin);
// Null for a model no file was read into (or one since deleted).
const ModelOrigin* originOf(SdaiModel model);
// Called by STEPStart: a new session has none.
void forgetOrigins();

}  // namespace rt::p21
