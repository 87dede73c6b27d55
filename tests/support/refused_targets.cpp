// refused_targets.cpp - the targets every output refuses or streams, and how
// each is made.
#include "tests/support/refused_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/program_run.h"

namespace fs = std::filesystem;

namespace {

void makeFifo(const fs::path& path) {
  if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("cannot make the FIFO " + path.string());
}

void makeLinked(const fs::path& path) {
  std::ofstream(path) << "old\n";
  // The second name raises the link count to 2, the number quoted in the reason for linked.stp.
  fs::create_hard_link(path, path.string() + ".other");
}

void makeReadOnly(const fs::path& path) {
  // The temporary stream closes at the end of the statement, so the text is in place before
  // permissions() replaces the whole mode with 0444.
  std::ofstream(path) << "old\n";
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A file anyone may write in a folder nobody but root may write: replacing
// it needs a temporary beside it, which cannot be made.
void makeInShutFolder(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "old\n";
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  // Comes last, because without root's rights no file can be made in a folder of mode 0555.
  // ~ProgramFolder gives the owner's write right back before removing it.
  fs::permissions(path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

}  // namespace

std::string RefusedTarget::reasonFor(const fs::path& target) const {
  // For shut/out.stp the mark becomes the path of the shut folder, not of the test's folder above
  // it.
  return replaceAll(reason, "@DIR@", target.parent_path().string());
}

const std::vector<RefusedTarget>& refusedTargets() {
  static const std::vector<RefusedTarget> targets = {
      {"folder.stp", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory", false, true},
      {"pipe.stp", makeFifo, "no program reads from the pipe; nothing was written", false, false},
      {"linked.stp", makeLinked, "has 2 hard links; replacing it would separate it from the others", false, true},
      {"locked.stp", makeReadOnly, "cannot replace the file (Permission denied)", true, true},
      {"missing/out.stp", [](const fs::path&) {},
       "cannot make a temporary file in the folder @DIR@ (No such file or directory); nothing was written", false, false},
      {"shut/out.stp", makeInShutFolder,
       "cannot make a temporary file in the folder @DIR@ (Permission denied); nothing was written", true, true},
  };
  return targets;
}

const std::vector<StreamedTarget>& streamedTargets() {
  // The long name's 246 + 4 = 250 bytes leave only 5 under the usual limit of 255, little room for
  // a temporary name that extends it.
  static const std::vector<StreamedTarget> targets = {
      {"device.stp", StreamedTarget::DeviceLink},
      {"reader.stp", StreamedTarget::ReadPipe},
      {std::string(246, 'n') + ".stp", StreamedTarget::LongName},  // 250 bytes, a valid name
  };
  return targets;
}

// Only `done` is written by one thread while the other may read it. `bytes` belongs to the reading
// thread until finish() has joined it, so it needs no lock.
struct FifoReader::State {
  int fd = -1;
  std::string bytes;
  std::atomic<bool> done{false};
  std::thread thread;
};

// Opened without waiting (there is no writer yet); read while the program
// runs, so that it never blocks on a full pipe, and drained at the end.
FifoReader::FifoReader(const fs::path& path) : m_state(std::make_unique<State>()) {
  makeFifo(path);
  m_state->fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (m_state->fd < 0) throw std::runtime_error("cannot open the FIFO " + path.string());
  State* state = m_state.get();
  state->thread = std::thread([state] {
    char buffer[65536];
    for (;;) {
      // On a non-blocking pipe, 0 means that no writer has it open and -1 usually that it is empty
      // for now; both lead to the check and pause below.
      const ssize_t got = ::read(state->fd, buffer, sizeof buffer);
      if (got > 0) {
        state->bytes.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      // Looked at only after a read that brought nothing, so a stop request does not cut off a run
      // of data still coming in.
      if (state->done) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

// A second call finds the thread joined and the descriptor at -1, and returns the same bytes.
std::string FifoReader::finish() {
  if (m_state->thread.joinable()) {
    m_state->done = true;
    m_state->thread.join();
  }
  if (m_state->fd >= 0) {
    ::close(m_state->fd);
    m_state->fd = -1;
  }
  return m_state->bytes;
}

// A test may leave without calling finish(), and destroying a thread that is still joinable would
// end the whole process.
FifoReader::~FifoReader() { (void)finish(); }
