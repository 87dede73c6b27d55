// Every operation that puts a member into a set or a unique list keeps it
// free of repeats, and whatever the operations leave is written as a file
// that reads back to the same members.
#include <string>
#include <vector>

#include "runtime/tests/library_fixture.h"

namespace contracttest {
namespace {

// Runs a table of scripted edits against one aggregate attribute at a time and compares three
// results: the code each edit returns, the members left in order, and the members found once the
// model has been written and read back. A Case names the attribute and lists its Steps, and apply
// turns one Step into one SDAI edit whose value is an instance or a text. All cases share a single
// test body, so the fixture is rebuilt before each one to keep members and handles from carrying
// over.
enum class Op { Add, Append, Prepend, PutIndex, PutIterator, Remove };

struct Step {
  Op op;
  const char* value;  // a text, or for aggregates of instances "0".."2": one of three instances
  SdaiInteger index = 0;  // PutIndex, PutIterator: the member replaced
};

struct Case {
  const char* what;
  const char* entity;
  const char* attribute;
  bool ofInstances;  // members are the instances of `pool`'s entity
  std::vector<Step> steps;
  // One code per step, in step order. The whole vectors are compared, so a missing entry fails the
  // case just as a wrong code does.
  std::vector<SdaiErrorCode> answers;
  // Order counts, even for sets: removing "bolt" from bolt, nut and adding it again is expected to
  // leave nut, bolt.
  std::vector<std::string> members;  // afterwards, texts or pool numbers
};

class SetRules : public LibraryTest {
protected:
  SdaiErrorCode apply(SdaiAggr a, const Step& s, const std::vector<SdaiInstance>& pool, bool ofInstances) {
    // The value is parsed as a number only for instance cases; std::stoi would throw on a text
    // such as "bolt". The 0 used for texts is not passed on.
    const SdaiInstance inst = ofInstances ? pool[static_cast<std::size_t>(std::stoi(s.value))] : 0;
    // Takes both typed forms of a call and runs just the one that fits the case, so each operation
    // below is written once per value type.
    auto call = [&](auto&& intOp, auto&& textOp) { return ofInstances ? intOp(inst) : textOp(s.value); };
    switch (s.op) {
      case Op::Add:
        return call([&](SdaiInteger v) { return sdaiAdd(a, sdaiINSTANCE, v); },
                    [&](SdaiString v) { return sdaiAdd(a, sdaiSTRING, v); });
      case Op::Append:
        return call([&](SdaiInteger v) { return sdaiAppend(a, sdaiINSTANCE, v); },
                    [&](SdaiString v) { return sdaiAppend(a, sdaiSTRING, v); });
      case Op::Prepend:
        return call([&](SdaiInteger v) { return sdaiPrepend(a, sdaiINSTANCE, v); },
                    [&](SdaiString v) { return sdaiPrepend(a, sdaiSTRING, v); });
      case Op::PutIndex:
        return call([&](SdaiInteger v) { return sdaiPutAggrByIndex(a, s.index, sdaiINSTANCE, v); },
                    [&](SdaiString v) { return sdaiPutAggrByIndex(a, s.index, sdaiSTRING, v); });
      case Op::PutIterator: {
        const SdaiIterator it = sdaiCreateIterator(a);
        // A new iterator stands before the first member, so reaching index 0 takes one sdaiNext
        // and index 1 takes two.
        for (SdaiInteger i = 0; i <= s.index; ++i) sdaiNext(it);
        // The code is kept in a variable so that the iterator can be deleted before returning.
        const SdaiErrorCode code =
            call([&](SdaiInteger v) { return sdaiPutAggrByIterator(it, sdaiINSTANCE, v); },
                 [&](SdaiString v) { return sdaiPutAggrByIterator(it, sdaiSTRING, v); });
        sdaiDeleteIterator(it);
        return code;
      }
      case Op::Remove:
        return call([&](SdaiInteger v) { return RemoveItemFromAggregate(0, a, sdaiINSTANCE, v); },
                    [&](SdaiString v) { return RemoveItemFromAggregate(0, a, sdaiSTRING, v); });
    }
    return sdaiOP_NVLD;
  }
};

TEST_F(SetRules, NoOperationPutsARepeatIntoASetAndTheFileReadsBack) {
  const char* kNames = "item_names";
  const char* kFiles = "language_specific_content";
  const char* kClass = "item_class";
  // A repeated add to a set answers sdaiNO_ERR and changes nothing, while a unique list answers
  // sdaiVA_NVLD. A put may write a member over itself: with bolt, nut, putting "bolt" at 1 is
  // refused but at 0 succeeds. In the last case the list grows to 1, 0, the repeats are refused,
  // and putting 2 at index 0 leaves 2, 0.
  const Case cases[] = {
      {"add keeps one copy", kNames, "synonymous_names", false,
       {{Op::Add, "bolt"}, {Op::Add, "bolt"}, {Op::Add, "nut"}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiNO_ERR}, {"bolt", "nut"}},
      {"append and prepend are for lists", kNames, "synonymous_names", false,
       {{Op::Add, "bolt"}, {Op::Append, "bolt"}, {Op::Prepend, "bolt"}, {Op::Append, "nut"}},
       {sdaiNO_ERR, sdaiOP_NVLD, sdaiOP_NVLD, sdaiOP_NVLD}, {"bolt"}},
      {"a put by index may not repeat another member", kNames, "synonymous_names", false,
       {{Op::Add, "bolt"}, {Op::Add, "nut"}, {Op::PutIndex, "bolt", 1}, {Op::PutIndex, "bolt", 0},
        {Op::PutIndex, "screw", 1}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiVA_NVLD, sdaiNO_ERR, sdaiNO_ERR}, {"bolt", "screw"}},
      {"a put by iterator may not repeat another member", kNames, "synonymous_names", false,
       {{Op::Add, "bolt"}, {Op::Add, "nut"}, {Op::PutIterator, "nut", 0}, {Op::PutIterator, "washer", 0}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiVA_NVLD, sdaiNO_ERR}, {"washer", "nut"}},
      {"a removed member may come back", kNames, "synonymous_names", false,
       {{Op::Add, "bolt"}, {Op::Add, "nut"}, {Op::Remove, "bolt"}, {Op::Add, "bolt"}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiNO_ERR, sdaiNO_ERR}, {"nut", "bolt"}},
      {"texts differing in case are two members", kNames, "synonymous_names", false,
       {{Op::Add, "Bolt"}, {Op::Add, "bolt"}}, {sdaiNO_ERR, sdaiNO_ERR}, {"Bolt", "bolt"}},
      {"a Latin-1 text is the member its UTF-8 form is", kNames, "synonymous_names", false,
       {{Op::Add, "caf\xE9"}, {Op::Add, "caf\xC3\xA9"}, {Op::Add, "cr\xC3\xA8me"}, {Op::PutIndex, "cr\xE8me", 0},
        {Op::Remove, "caf\xE9"}, {Op::Add, "caf\xE9"}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiNO_ERR, sdaiVA_NVLD, sdaiNO_ERR, sdaiNO_ERR}, {"cr\xC3\xA8me", "caf\xC3\xA9"}},
      {"a set of instances", kFiles, "content_files", true,
       {{Op::Add, "0"}, {Op::Add, "1"}, {Op::Add, "0"}, {Op::PutIndex, "0", 1}, {Op::PutIterator, "1", 0},
        {Op::Append, "2"}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiNO_ERR, sdaiVA_NVLD, sdaiVA_NVLD, sdaiOP_NVLD}, {"0", "1"}},
      {"a unique list refuses a repeat", kClass, "described_by", true,
       {{Op::Append, "0"}, {Op::Prepend, "1"}, {Op::Append, "0"}, {Op::Prepend, "1"}, {Op::Add, "2"},
        {Op::PutIndex, "0", 0}, {Op::PutIterator, "1", 1}, {Op::PutIndex, "2", 0}},
       {sdaiNO_ERR, sdaiNO_ERR, sdaiVA_NVLD, sdaiVA_NVLD, sdaiOP_NVLD, sdaiVA_NVLD, sdaiVA_NVLD, sdaiNO_ERR},
       {"2", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest has already called SetUp before the body and calls TearDown after it, so this
    // order keeps the two paired across the loop.
    TearDown();
    SetUp();
    std::vector<SdaiInstance> pool;
    const char* poolEntity = std::string(c.entity) == kFiles ? "external_file_unit" : "property_BSU";
    for (int i = 0; i < 3; ++i) pool.push_back(make(poolEntity));
    const SdaiInstance holder = make(c.entity);
    const SdaiAggr a = sdaiCreateAggrBN(holder, c.attribute);
    // A fatal failure here leaves the whole test, so the remaining cases do not run.
    ASSERT_NE(a, 0);
    std::vector<SdaiErrorCode> answers;
    // A refused step does not stop the script; later steps act on whatever the earlier ones left.
    for (const Step& s : c.steps) answers.push_back(apply(a, s, pool, c.ofInstances));
    EXPECT_EQ(answers, c.answers);

    std::vector<SdaiInteger> expectedInstances;
    std::vector<std::string> expectedTexts;
    for (const std::string& m : c.members) {
      // Pool numbers become the handles made in this round, since the table cannot know them
      // beforehand.
      if (c.ofInstances) expectedInstances.push_back(pool[static_cast<std::size_t>(std::stoi(m))]);
      else expectedTexts.push_back(m);
    }
    if (c.ofInstances) EXPECT_EQ(members(a), expectedInstances);
    else EXPECT_EQ(texts(a), expectedTexts);

    ASSERT_NE(reread(m_model), 0);
    const SdaiAggr copy = getInt(copyOf(holder), c.attribute, sdaiAGGR);
    // The reread model has its own instances, so the expected handles are mapped to their copies
    // first, while texts are compared as they stand.
    if (c.ofInstances) EXPECT_EQ(members(copy), copiesOf(expectedInstances));
    else EXPECT_EQ(texts(copy), expectedTexts);
  }
}

}  // namespace
}  // namespace contracttest
