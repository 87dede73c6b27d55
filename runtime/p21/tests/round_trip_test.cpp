// Read then write keeps the DATA section byte for byte: on files the writer
// makes from models of the four built-in schemas, and on real files of the
// automotive design schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

#include "runtime/p21/file_source.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;
namespace fs = std::filesystem;

// Sends a model through the writer, reads the file back through an exchange-file image, writes the
// result again and compares the two DATA sections. The first model is either invented by
// ModelFiller for a built-in schema or read from a corpus file; both kinds of test then go through
// writeReadWrite. The files live in a directory named after the process id. The helpers use the
// current session, so a session has to be started before they run.
fs::path scratchDir() {
  const fs::path dir = fs::temp_directory_path() / ("p21_round_trip_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// The model outlives the image: callers go on using it after the image here is destroyed. A failed
// open or read is recorded as a test failure, yet 0 still comes back, so callers must check.
SdaiModel readThroughImage(const std::string& path) {
  auto* file = new FileSource;
  EXPECT_TRUE(file->open(path)) << path;
  XFImage image(file, nullptr, 0);
  image.SetRepository(currentSession()->repository());
  const SdaiModel model = image.ReadXF();
  EXPECT_NE(model, 0) << STEPLastError();
  return model;
}

// Writes the model, reads the file back, writes that again; returns the
// two file texts.
std::pair<std::string, std::string> writeReadWrite(Session& session, SdaiModel model,
                                                   const std::string& stem) {
  const fs::path dir = scratchDir();
  const std::string first = (dir / (stem + "_1.stp")).string();
  const std::string second = (dir / (stem + "_2.stp")).string();
  const SdaiSchemaInstance si1 = session.createSchemaInstance(stem + "_si1", session.model(model)->schema());
  EXPECT_EQ(session.addModel(si1, model), sdaiNO_ERR);
  EXPECT_TRUE(STEPGenXF(first.c_str(), si1)) << STEPLastError();
  const SdaiModel back = readThroughImage(first);
  // Both callers assert that the first text is not empty before comparing, since two empty texts
  // would be equal.
  if (back == 0) return {};
  EXPECT_STREQ(STEPGetModelSchemaName(back), session.model(model)->schema()->name.c_str());
  const SdaiSchemaInstance si2 = session.createSchemaInstance(stem + "_si2", session.model(back)->schema());
  EXPECT_EQ(session.addModel(si2, back), sdaiNO_ERR);
  EXPECT_TRUE(STEPGenXF(second.c_str(), si2)) << STEPLastError();
  std::pair<std::string, std::string> texts{slurp(first), slurp(second)};
  fs::remove_all(dir);
  return texts;
}

// ---- Models of the built-in schemas ------------------------------------------

// Fills every explicit attribute of every instance with a value its domain
// admits: one instance per entity that can be instantiated, references to
// the first instance of a fitting kind.
class ModelFiller {
public:
  ModelFiller(Session& session, SdaiModel model) : m_session(session), m_model(model) {}

  // Works in two passes: all instances exist before the first attribute is set, so a reference can
  // point to an instance made later, or to the very one being filled.
  void fill() {
    // Every entity the model's schema sees, its interfaced schemas' included.
    for (const auto& schema : m_session.schemas().schemas()) {
      for (const auto& entity : schema->entities) {
        const SdaiInstance instance = m_session.createInstance(m_model, entity.get());
        if (instance != 0) m_instances.push_back(instance);
      }
    }
    for (SdaiInstance instance : m_instances) {
      const InstanceType* type = m_session.instanceType(instance);
      for (std::uint32_t slot = 0; slot < type->slots().size(); ++slot) {
        if (type->derivedSlots()[slot]) continue;
        const Value value = make(type->slots()[slot]->domain, 0);
        // An unset value means make found nothing suitable. The slot then stays as it was, and a
        // refusal by setValue is let pass too.
        if (value.isSet()) (void)m_session.setValue(instance, slot, value, true);
      }
    }
  }

private:
  // Scans in creation order, so an entity gets the same target throughout the second pass.
  SdaiInstance instanceOf(const EntityDef* entity) {
    for (SdaiInstance instance : m_instances)
      if (m_session.instanceType(instance)->isKindOf(entity)) return instance;
    return 0;
  }

  // Follows a type down to a simple value, adding one to depth for each defined type, select
  // branch or aggregate level. Beyond depth 6 the value stays unset, which ends types that refer
  // back to themselves. The counter rises for intermediate calls too: a defined type over INTEGER
  // met at counter 4 takes 5 for itself and gives the integer 6.
  Value make(const TypeExpr* type, int depth) {
    if (!type || depth > 6) return Value();
    ++m_counter;
    switch (type->kind) {
      case TypeKind::Integer: return Value::integer(m_counter);
      case TypeKind::Real: return Value::real(m_counter / 8.0);
      case TypeKind::Number: return Value::real(-m_counter * 1e-7);
      // The bytes C3 A9 are U+00E9 in UTF-8. Together with the quotes and the backslash they force
      // the writer to escape, and the test searches the file for the escaped form.
      case TypeKind::String: return m_session.string("text \xC3\xA9 'q' \\ " + std::to_string(m_counter));
      case TypeKind::Binary: return m_session.binary("2A4");
      case TypeKind::Boolean: return Value::boolean(m_counter % 2 == 0);
      case TypeKind::Logical: return Value::logical(Logical::Unknown);
      case TypeKind::Generic: return Value::integer(m_counter);
      case TypeKind::Enumeration:
        return type->items.empty() ? Value() : m_session.enumeration(type->items[m_counter % type->items.size()]);
      case TypeKind::Entity: {
        const SdaiInstance target = instanceOf(type->entity);
        return target ? Value::instance(target) : Value();
      }
      case TypeKind::Defined: {
        const TypeExpr* under = type->defined ? type->defined->underlying : nullptr;
        return make(under, depth + 1);
      }
      case TypeKind::Select:
        // The first branch that yields a value wins; an entity branch without an instance falls
        // through to the next.
        for (const TypeExpr::Selection& s : type->selections) {
          if (s.entity) {
            if (const SdaiInstance target = instanceOf(s.entity)) return Value::instance(target);
          } else if (s.defined) {
            const Value inner = make(s.defined->underlying, depth + 1);
            if (inner.isSet()) {
              const TypeExpr* under = s.defined->underlying;
              // A select inside a select already carries its own type name.
              if (under && under->kind == TypeKind::Select) return inner;
              // Branches may share a simple type, so the value carries the defined type it was
              // made for.
              return m_session.typed(s.defined, inner);
            }
          }
        }
        return Value();
      case TypeKind::Aggregate: {
        const SdaiAggr aggregate = m_session.createAggregate(type->aggr, type);
        // Members that come out unset are skipped, so the aggregate can end up with fewer than
        // two, or empty.
        for (int k = 0; k < 2; ++k) {
          const Value member = make(type->element, depth + 1);
          if (member.isSet()) (void)m_session.appendMember(aggregate, member, true);
        }
        return Value::aggregate(aggregate);
      }
    }
    return Value();
  }

  Session& m_session;
  SdaiModel m_model;
  std::vector<SdaiInstance> m_instances;
  int m_counter = 0;
};

class BuiltinSchemaRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(BuiltinSchemaRoundTrip, DataSectionIsKept) {
  Session& session = startSessionIn("");
  const Schema* schema = session.findSchema(GetParam());
  ASSERT_NE(schema, nullptr);
  const SdaiModel model = session.createModel(std::string("made_") + GetParam(), schema);
  ModelFiller(session, model).fill();
  ASSERT_GT(session.model(model)->instances().size(), 0u);
  const auto [first, second] = writeReadWrite(session, model, GetParam());
  ASSERT_FALSE(first.empty());
  // The file must hold values of the model, not just empty records.
  EXPECT_NE(first.find("'text \\X2\\00E9\\X0\\ ''q'' \\\\ "), std::string::npos) << first;
  EXPECT_NE(first.find(",#"), std::string::npos);
  EXPECT_EQ(dataSectionOf(first), dataSectionOf(second));
  // Two written files can agree although both lost the same thing, so the first is also checked
  // against the model in memory.
  EXPECT_EQ(dataSectionOf(first), "\nDATA;\n" + dataRecordsOf(session, model) + "ENDSEC;\nEND-ISO-10303-21;\n");
}

INSTANTIATE_TEST_SUITE_P(Schemas, BuiltinSchemaRoundTrip,
                         ::testing::Values("sdai_dictionary_schema", "iso13584_iec61360_dictionary_schema",
                                           "iso13584_external_file_schema", "iso13584_library_schema"));

// ---- Real files ---------------------------------------------------------------

struct CorpusFile {
  const char* name;
  std::size_t instances;  // as the corpus manifest counts them
};

// One session serves a whole suite, and nothing here removes the models that earlier tests read
// into it.
class CorpusRoundTrip : public ::testing::TestWithParam<CorpusFile> {
protected:
  static void SetUpTestSuite() { startSessionIn("ap214"); }
};

TEST_P(CorpusRoundTrip, ReadsAllInstancesAndKeepsTheDataSection) {
  Session& session = *currentSession();
  const SdaiModel model = readThroughImage(dataDir("ap214") + "/" + GetParam().name);
  ASSERT_NE(model, 0);
  EXPECT_EQ(session.model(model)->instances().size(), GetParam().instances);
  EXPECT_STREQ(STEPGetModelSchemaName(model), "AUTOMOTIVE_DESIGN");
  const auto [first, second] = writeReadWrite(session, model, fs::path(GetParam().name).stem().string());
  ASSERT_FALSE(first.empty());
  // The comparison is between the two written files, not with the corpus file, because the writer
  // numbers the records itself.
  EXPECT_EQ(dataSectionOf(first), dataSectionOf(second));
}

INSTANTIATE_TEST_SUITE_P(
    Ap214, CorpusRoundTrip,
    ::testing::Values(CorpusFile{"FOOT.stp", 105}, CorpusFile{"MAINBODY_BACK.stp", 1487},
                      CorpusFile{"as1-oc-214.stp", 6425}, CorpusFile{"dm1-id-214.stp", 1189},
                      CorpusFile{"io1-cm-214.stp", 917}, CorpusFile{"s1-c5-214.stp", 198},
                      CorpusFile{"sg1-c5-214.stp", 460}),
    [](const ::testing::TestParamInfo<CorpusFile>& info) {
      // Test names may hold only letters, digits and underscores, so as1-oc-214 becomes
      // as1_oc_214.
      std::string name = fs::path(info.param.name).stem().string();
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// A plain TEST_F on the parameterised fixture has no parameter, so GetParam must not be called
// here.
TEST_F(CorpusRoundTrip, ComplexInstancesKeepTheirParts) {
  Session& session = *currentSession();
  const SdaiModel model = readThroughImage(dataDir("ap214") + "/FOOT.stp");
  ASSERT_NE(model, 0);
  // #17=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.)) in the file.
  const std::string data = dataRecordsOf(session, model);
  // The search starts at the equals sign because the written number need not be 17.
  EXPECT_NE(data.find("=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"), std::string::npos);
}

}  // namespace
}  // namespace rt::p21
