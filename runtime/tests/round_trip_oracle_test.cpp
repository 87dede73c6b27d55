// A randomised differential test of the contract on parts-library models,
// and on models of a small schema with the aggregate kinds those lack.
// Random operations (instances made, removed and replaced by a subtype,
// attribute puts, aggregate edits, walks over stored aggregates and
// inverses) run on the runtime and on a plain reference model kept beside
// it; every answer is compared, the whole model is compared now and then,
// and the model is exported and read back along the way, the operations
// going on on the model read back. The reference holds the contract's
// documented rules in their simplest form: values by attribute name,
// inverses found by scanning every instance, iterators as positions.
//
// Each seed runs ORACLE_OPS operations (3000 by default) for the seeds
// 1 to ORACLE_SEEDS (4 by default); `make fuzz` runs a long session.
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/schema/express/express_reader.h"
#include "runtime/schema/schema.h"
#include "runtime/tests/library_fixture.h"

namespace contracttest {
namespace {

using rt::AggrKind;
using rt::EntityDef;
using rt::TypeExpr;
using rt::TypeKind;

// Texts as a program passes them, and as the runtime keeps them (UTF-8).
const std::pair<const char*, const char*> kTexts[] = {
    {"bolt", "bolt"},
    {"Bolt", "Bolt"},
    {"nut", "nut"},
    {"caf\xE9", "caf\xC3\xA9"},
    {"caf\xC3\xA9", "caf\xC3\xA9"},
    {"cr\xE8me", "cr\xC3\xA8me"},
    {"\xE9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    {"\xFF", "\xC3\xBF"},
    {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},
    {"\xF0\x9F\x94\xA9", "\xF0\x9F\x94\xA9"},
    {"it's", "it's"},
    {"a\\b", "a\\b"},
    {"line\nbreak", "line\nbreak"},
    {"", ""},
};

// What an attribute's domain admits, as the reference sees it.
struct Domain {
  // Other is where classify puts anything it does not model, such as a number or an aggregate of
  // aggregates, and what domainOf returns for an attribute the entity lacks. No value is admitted
  // there, so a put on an existing attribute of this kind must answer sdaiVT_NVLD.
  enum Kind { Text, Ref, Aggregate, Other } kind = Other;
  // Null for texts and for aggregates of texts. instanceFor reads a null as "no preference" and
  // then picks any instance.
  const EntityDef* entity = nullptr;  // Ref, and Aggregate of Ref
  AggrKind aggr = AggrKind::List;
  bool unique = false;               // a set, or a list OF UNIQUE
  bool elementIsText = false;        // Aggregate: members are texts, else instances
};

// Follows defined types down to what they stand for, then classifies an aggregate by classifying
// its element the same way. A null expression, or a defined type without a definition, comes out
// as Other.
Domain classify(const TypeExpr* t) {
  // The limit of 16 steps ends the loop even on a chain of defined types that leads back to
  // itself; what is still Defined afterwards matches no case below and stays Other.
  for (int guard = 0; t && t->kind == TypeKind::Defined && guard < 16; ++guard)
    t = t->defined ? t->defined->underlying : nullptr;
  Domain d;
  if (!t) return d;
  if (t->kind == TypeKind::String) d.kind = Domain::Text;
  if (t->kind == TypeKind::Entity) {
    d.kind = Domain::Ref;
    d.entity = t->entity;
  }
  if (t->kind == TypeKind::Aggregate) {
    const Domain e = classify(t->element);
    // Members are modelled only as texts or instances. For a LIST OF LIST the inner call yields
    // Aggregate, so the outer domain is returned while still Other.
    if (e.kind != Domain::Text && e.kind != Domain::Ref) return d;
    d.kind = Domain::Aggregate;
    d.aggr = t->aggr;
    // A SET is unique by its kind, the others only when declared OF UNIQUE: in the kinds schema
    // `unique_slots` is an ARRAY that is unique, while `slots` is one that may repeat a node.
    d.unique = t->aggr == AggrKind::Set || t->uniqueElements;
    d.elementIsText = e.kind == Domain::Text;
    d.entity = e.entity;
  }
  return d;
}

// One value of the reference, in an attribute or as an aggregate member. Instances and aggregates
// are held by id, an index into m_instances or m_aggregates, so a value stays valid when a reread
// changes the runtime's handles.
struct RefValue {
  // Unset stands both for an attribute without a value and for the gap a removed instance leaves
  // in an array.
  enum Kind { Unset, Text, Inst, Aggr } kind = Unset;
  std::string text;
  int id = 0;  // Inst: the instance, Aggr: the aggregate
  // Only the field that belongs to the kind counts. Two Unset values are equal because both keep
  // id 0, and two Aggr values are equal only when they name the same aggregate, whatever its
  // members.
  bool operator==(const RefValue& o) const {
    return kind == o.kind && (kind == Text ? text == o.text : id == o.id);
  }
};

// A removed instance keeps its entry with `alive` false. Ids therefore stay equal to creation
// order, and later operations can still pass the old handle to check that the runtime refuses it.
struct RefInstance {
  const EntityDef* entity = nullptr;
  bool alive = true;
  SdaiInstance handle = 0;
  // A missing entry and an entry of kind Unset mean the same; removing a referenced instance
  // leaves the second form behind.
  std::map<std::string, RefValue> values;  // explicit attributes by lower-case name
};

// An aggregate that was replaced or lost its owner stays here as not alive, so edits and iterators
// that still name it can be checked for sdaiAI_NEXS.
struct RefAggregate {
  bool alive = true;
  Domain domain;
  std::vector<RefValue> members;
  SdaiAggr handle = 0;
};

// A walk: over a stored aggregate (aggr != 0) or an instance's inverse.
struct RefIterator {
  // The two sorts of walk keep their place differently. On a stored aggregate `pos` is adjusted at
  // each edit by erased and inserted; on an inverse the place is remembered as `key` and `rank`,
  // and settle works `pos` out again before each use.
  SdaiIterator handle = 0;
  int aggr = 0;
  int owner = 0;
  std::string inverse;
  SdaiAggr inverseHandle = 0;
  // -1 is before the first member and the member count is past the end, so stepping forward from
  // -1 lands on member 0.
  long pos = -1;
  // True only while the walk stands on a member. After that member is removed, `pos` holds the
  // place before the next one and `on` is false, so a read must answer sdaiIR_NSET.
  bool on = false;
  int key = 0;  // inverse: the referrer reached
  // Which occurrence of the same referrer was reached, counted from 0. It matters for a BAG
  // inverse, which can list one holder several times.
  int rank = 0;
  // Kept for inverse walks only: once past the end they stay there until sdaiBeginning, even if
  // new referrers appear meanwhile.
  bool pastEnd = false;
};

// Keeps the reference model and drives the runtime beside it. Each operation picks its arguments,
// calls the runtime, works out the expected answer from the reference alone, and changes the
// reference only when the call was due to succeed. The first disagreement sets m_failed and ends
// the run.
class RoundTripOracle : public LibraryTest {
public:
  // `schemas`: the schemas whose entities the run makes, the first being
  // the model's.
  void runSeed(unsigned seed, int operations, const std::vector<const char*>& schemas) {
    m_seed = seed;
    m_random.seed(seed);
    m_failed = false;
    m_entities.clear();
    m_instances.clear();
    m_aggregates.clear();
    m_iterators.clear();
    m_recent.clear();
    // SetUp has already made a model of the parts-library schema; only a run whose first schema is
    // another one needs a model of its own, which then takes over m_model.
    if (schemas.front() != std::string(STEPGetModelSchemaName(m_model)))
      m_model = sdaiCreateModelBN(m_repository, "Oracle", schemas.front());
    // The pointers lead into the schemas of the current session, so they are gathered again for
    // each seed, after restart has made the new session. Abstract entities are left out because
    // createInstance expects each entity here to yield an instance.
    for (const char* name : schemas)
      for (const auto& e : rt::currentSession()->findSchema(name)->entities)
        if (!e->isAbstract) m_entities.push_back(e.get());
    // Entry 0 is a placeholder in both vectors, which frees id 0 to mean "none". The loops over
    // them start at 1 for this reason.
    m_instances.emplace_back();  // ids start at 1
    m_aggregates.emplace_back();
    // With 3000 operations the whole model is compared 30 times on the way (97 * 30 = 2910) and
    // reread 6 times (499 * 6 = 2994). The closing comparison and reread follow, and each reread
    // compares once more: 7 rereads and 38 comparisons for a seed that passes.
    for (m_step = 1; m_step <= operations && !m_failed; ++m_step) {
      step();
      if (!m_failed && m_step % 97 == 0) compareAll();
      if (!m_failed && m_step % 499 == 0) reread();
    }
    if (!m_failed) compareAll();
    if (!m_failed) reread();
  }

  // ---- Reporting --------------------------------------------------------------

  void note(const std::string& what) {
    // Keeps the last 12 operations. Operations note themselves before they call the runtime, so
    // the failing one is the last line of the report.
    m_recent.push_back(what);
    if (m_recent.size() > 12) m_recent.pop_front();
  }
  // Reports the first mismatch only. After it the two models differ, and further mismatches would
  // just be consequences; later calls still return whether their own check held, so callers can go
  // on leaving early.
  bool expect(bool ok, const std::string& what) {
    if (ok || m_failed) return ok;
    m_failed = true;
    std::string recent;
    for (const std::string& r : m_recent) recent += "\n    " + r;
    ADD_FAILURE() << "seed " << m_seed << ", operation " << m_step << ": " << what
                  << "\n  the last operations:" << recent;
    return false;
  }
  bool expectCode(SdaiErrorCode got, SdaiErrorCode want, const std::string& what) {
    return expect(got == want, what + " answered " + std::to_string(got) + ", expected " + std::to_string(want));
  }

  // ---- Random choices ---------------------------------------------------------

  int below(int n) { return n <= 0 ? 0 : static_cast<int>(m_random() % static_cast<unsigned>(n)); }
  // below(100) gives 0 to 99, so chance(8) holds for the 8 values 0 to 7.
  bool chance(int percent) { return below(100) < percent; }
  // Gathers the live ids first and then draws one, so each live instance is equally likely however
  // many were removed. Returns 0 when none lives, which callers must check before using the id.
  int liveInstance() {
    std::vector<int> live;
    for (int i = 1; i < static_cast<int>(m_instances.size()); ++i)
      if (m_instances[static_cast<std::size_t>(i)].alive) live.push_back(i);
    return live.empty() ? 0 : live[static_cast<std::size_t>(below(static_cast<int>(live.size())))];
  }
  // Mostly a live instance, now and then a removed one.
  int anyInstance() {
    // Draws from all ids, live or not: with 11 entries, placeholder included, below(10) gives 0 to
    // 9 and the result is 1 to 10. The size test keeps a model without instances from yielding id
    // 1.
    if (m_instances.size() > 1 && chance(8)) return 1 + below(static_cast<int>(m_instances.size()) - 1);
    return liveInstance();
  }
  // An instance that `domain` admits, when one lives (and chance allows).
  int instanceFor(const EntityDef* entity) {
    // In the other 20 percent, or when nothing fits, the choice is free, which produces the
    // targets of a wrong entity or already removed that putReference and editAggregate expect to
    // be refused.
    if (entity && chance(80)) {
      std::vector<int> fit;
      for (int i = 1; i < static_cast<int>(m_instances.size()); ++i)
        if (inst(i).alive && inst(i).entity->isKindOf(entity)) fit.push_back(i);
      if (!fit.empty()) return fit[static_cast<std::size_t>(below(static_cast<int>(fit.size())))];
    }
    return anyInstance();
  }
  // Mostly an instance with an attribute of the domain kind given.
  int instanceWith(Domain::Kind kind) {
    // Restricting the choice to instances that own such an attribute keeps most puts meaningful;
    // the remaining 15 percent may bring a removed instance, or one without a fitting attribute.
    if (chance(85)) {
      std::vector<int> fit;
      for (int i = 1; i < static_cast<int>(m_instances.size()); ++i) {
        if (!inst(i).alive) continue;
        for (const rt::AttrDef* a : inst(i).entity->explicitAttrs)
          if (classify(a->domain).kind == kind) {
            fit.push_back(i);
            // One fitting attribute is enough. Without the break an instance with three of them
            // would be listed three times and drawn three times as often.
            break;
          }
      }
      if (!fit.empty()) return fit[static_cast<std::size_t>(below(static_cast<int>(fit.size())))];
    }
    return anyInstance();
  }
  int textIndex() { return below(static_cast<int>(std::size(kTexts))); }

  // The reference points into a vector: adding an instance may move the entries and leave it
  // dangling. The same holds for agg, so neither result may be kept across a push_back on its
  // vector.
  RefInstance& inst(int id) { return m_instances[static_cast<std::size_t>(id)]; }
  RefAggregate& agg(int id) { return m_aggregates[static_cast<std::size_t>(id)]; }

  // ---- The schema as the reference sees it -------------------------------------

  static std::vector<const rt::AttrDef*> explicitAttributes(const EntityDef* e) {
    return std::vector<const rt::AttrDef*>(e->explicitAttrs.begin(), e->explicitAttrs.end());
  }
  // An unknown name gives a Domain of kind Other, the same as an attribute of an unmodelled type.
  // Callers that must tell sdaiAT_NDEF from sdaiVT_NVLD ask hasAttribute first.
  static Domain domainOf(const EntityDef* e, const std::string& attr) {
    for (const rt::AttrDef* a : e->explicitAttrs)
      if (a->lowerName == attr) return classify(a->domain);
    return Domain{};
  }
  static bool hasAttribute(const EntityDef* e, const std::string& attr) {
    for (const rt::AttrDef* a : e->explicitAttrs)
      if (a->lowerName == attr) return true;
    return false;
  }
  // Looks at the entity's own declarations and at those of its ancestors, so a named_node, which
  // declares no inverse itself, still gets `children`, `held_in` and `listed_in` from node.
  static std::vector<const rt::AttrDef*> inverseAttributes(const EntityDef* e) {
    std::vector<const rt::AttrDef*> out;
    std::vector<const EntityDef*> all{e};
    all.insert(all.end(), e->ancestors.begin(), e->ancestors.end());
    for (const EntityDef* x : all)
      for (const auto& a : x->attributes)
        if (a->kind == rt::AttrKind::Inverse) out.push_back(a.get());
    return out;
  }

  // `asMember` chooses between the aggregate's element and the attribute itself. An attribute of
  // an aggregate kind thus admits no direct put, and Unset is admitted nowhere. For a reference
  // the instance's entity must be the domain's or a subtype: a plain node is refused by
  // named_node's narrowed `parent`.
  bool admits(const Domain& d, bool asMember, const RefValue& v) {
    const bool wantText = asMember ? d.elementIsText : d.kind == Domain::Text;
    const bool wantRef = asMember ? !d.elementIsText : d.kind == Domain::Ref;
    if (v.kind == RefValue::Text) return wantText;
    if (v.kind == RefValue::Inst) return wantRef && inst(v.id).entity->isKindOf(d.entity);
    return false;
  }

  // The referrers an inverse lists: every live instance of the inverted
  // entity whose inverted attribute refers to the owner, in creation order.
  std::vector<int> inverseOf(int owner, const rt::AttrDef* inv) {
    std::vector<int> out;
    const std::string attr = inv->invertedAttr->lowerName;
    // Ids grow with creation, so scanning upwards yields creation order without sorting. settle
    // relies on the result being ascending by id.
    for (int y = 1; y < static_cast<int>(m_instances.size()); ++y) {
      const RefInstance& r = inst(y);
      if (!r.alive || (inv->invertedEntity && !r.entity->isKindOf(inv->invertedEntity))) continue;
      // The lookup goes by name, so a subtype that redeclares the attribute, as named_node does
      // with `parent`, is still found through the inverse declared on node.
      auto v = r.values.find(attr);
      if (v == r.values.end()) continue;
      int count = 0;
      if (v->second.kind == RefValue::Inst && v->second.id == owner) count = 1;
      if (v->second.kind == RefValue::Aggr)
        for (const RefValue& m : agg(v->second.id).members) count += m.kind == RefValue::Inst && m.id == owner;
      // Occurrences count only for a BAG. A holder whose `items` are (n, n) appears twice in n's
      // `held_in`, while one whose `ordered` is (n, n) appears once in `listed_in`.
      if (count && inv->inverseAggr != AggrKind::Bag) count = 1;
      for (int k = 0; k < count; ++k) out.push_back(y);
    }
    return out;
  }
  // Gives null for an unknown name. walked passes the result straight on to inverseOf, so an
  // iterator's inverse name must come from inverseAttributes of its owner, as newIterator makes
  // sure.
  const rt::AttrDef* inverseNamed(int owner, const std::string& name) {
    for (const rt::AttrDef* a : inverseAttributes(inst(owner).entity))
      if (a->lowerName == name) return a;
    return nullptr;
  }

  // ---- Keeping iterators in place on stored aggregates -------------------------

  void erased(int aggr, long index) {
    // Call after a member is erased at `index`. Walks at or beyond it step back one: on (a, b, c)
    // with a walk on b, erasing 1 leaves `pos` 0 and `on` false, and the next step reaches c at 1.
    // Walks over inverses have `aggr` 0 and are not touched.
    for (RefIterator& it : m_iterators) {
      if (it.aggr != aggr || it.pos < index) continue;
      if (it.pos == index) it.on = false;
      --it.pos;
    }
  }
  void inserted(int aggr, long index) {
    // A walk past the end moves too. With 3 members and `pos` 3, an append at 3 makes both the
    // size and `pos` 4, so the walk stays past the end instead of meeting the new member. A walk
    // at -1 stays and will meet a prepended one.
    for (RefIterator& it : m_iterators)
      if (it.aggr == aggr && it.pos >= index) ++it.pos;
  }
  void killAggregate(int id) {
    if (id && agg(id).alive) agg(id).alive = false;
  }

  // ---- Operations ---------------------------------------------------------------

  void step() {
    // The weights in percent are 12 create, 4 remove, 10 text, 16 reference, 6 new aggregate, 22
    // aggregate edit, 20 walk, 3 subtype and 7 check. Creation outweighs removal, so the model
    // tends to grow over a run.
    const int pick = below(100);
    if (pick < 12) createInstance();
    else if (pick < 16) removeInstance();
    else if (pick < 26) putText();
    else if (pick < 42) putReference();
    else if (pick < 48) createAggregate();
    else if (pick < 70) editAggregate();
    else if (pick < 90) walk();
    else if (pick < 93) addSubtype();
    else checkOne();
  }

  void createInstance() {
    const EntityDef* e = m_entities[static_cast<std::size_t>(below(static_cast<int>(m_entities.size())))];
    note("create " + e->name);
    const SdaiInstance h = sdaiCreateInstanceBN(m_model, e->name.c_str());
    if (!expect(h != 0, "sdaiCreateInstanceBN(" + e->name + ") gave 0")) return;
    RefInstance r;
    r.entity = e;
    r.handle = h;
    // The new entry's index is its id, and pushing it last keeps ids in the order the runtime
    // created the instances.
    m_instances.push_back(r);
  }

  void removeInstance() {
    const int id = anyInstance();
    if (!id) return;
    note("remove #" + std::to_string(id));
    const SdaiErrorCode code = sdaipiRemoveInstance(inst(id).handle);
    // The expected answer reads `alive` before forget clears it. For an instance already removed
    // the call must answer sdaiIN_NEXS, and forget then returns without changing anything.
    if (!expectCode(code, inst(id).alive ? sdaiNO_ERR : sdaiIN_NEXS, "sdaipiRemoveInstance")) return;
    forget(id);
  }

  // The reference's removal: references to the instance read unset, it
  // leaves every aggregate, its own aggregates and inverses go.
  void forget(int id) {
    if (!inst(id).alive) return;
    inst(id).alive = false;
    for (auto& [name, v] : inst(id).values)
      if (v.kind == RefValue::Aggr) killAggregate(v.id);
    // There is no list of referrers in the reference, so every other live instance is searched for
    // values that name the removed one. Inverses need no care here, as they are computed from
    // these values on demand.
    for (int y = 1; y < static_cast<int>(m_instances.size()); ++y) {
      RefInstance& r = inst(y);
      if (!r.alive) continue;
      for (auto& [name, v] : r.values) {
        if (v.kind == RefValue::Inst && v.id == id) v = RefValue{};
        if (v.kind != RefValue::Aggr) continue;
        auto& mem = agg(v.id).members;
        // Goes from the back so an erase does not shift members still to be visited. Removing 5
        // from a bag (5, 2, 5) erases index 2, then 0, and leaves (2); a walk on 2 moves from
        // position 1 to 0 and still stands on it.
        for (long i = static_cast<long>(mem.size()) - 1; i >= 0; --i) {
          if (mem[static_cast<std::size_t>(i)].kind != RefValue::Inst || mem[static_cast<std::size_t>(i)].id != id) continue;
          if (agg(v.id).domain.aggr == AggrKind::Array) {  // arrays keep their positions
            // No call to erased here, since nothing moves. A walk standing on this member stays on
            // the gap, where readAt expects sdaiAT_NSET.
            mem[static_cast<std::size_t>(i)] = RefValue{};
            continue;
          }
          mem.erase(mem.begin() + i);
          erased(v.id, i);
        }
      }
    }
  }

  // A random explicit attribute of the instance's entity, mostly one of the
  // domain kind given (sometimes one that does not exist there).
  std::string attributeOf(int id, Domain::Kind preferred) {
    // The invented name, chosen in 3 percent of calls or when the entity has no explicit
    // attribute, leads to the sdaiAT_NDEF answers. Otherwise 85 percent of draws come from the
    // preferred kind, if there is one, and the rest from all attributes.
    const auto attrs = explicitAttributes(inst(id).entity);
    if (attrs.empty() || chance(3)) return "no_such_attribute";
    std::vector<const rt::AttrDef*> fitting;
    for (const rt::AttrDef* a : attrs)
      if (classify(a->domain).kind == preferred) fitting.push_back(a);
    const auto& from = !fitting.empty() && chance(85) ? fitting : attrs;
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))]->lowerName;
  }

  void putText() {
    const int id = instanceWith(Domain::Text);
    if (!id) return;
    const std::string attr = attributeOf(id, Domain::Text);
    const auto& text = kTexts[textIndex()];
    note("put #" + std::to_string(id) + "." + attr + " = '" + text.first + "'");
    const SdaiErrorCode code = sdaiPutAttrBN(inst(id).handle, attr.c_str(), sdaiSTRING, text.first);
    SdaiErrorCode want = sdaiNO_ERR;
    const Domain d = domainOf(inst(id).entity, attr);
    // The order of these tests is part of what is checked: a removed instance is reported before
    // an unknown attribute, and that before a value of the wrong type.
    if (!inst(id).alive) want = sdaiIN_NEXS;
    else if (!hasAttribute(inst(id).entity, attr)) want = sdaiAT_NDEF;
    else if (d.kind != Domain::Text) want = sdaiVT_NVLD;
    if (!expectCode(code, want, "sdaiPutAttrBN text") || want != sdaiNO_ERR) return;
    // The call passed the first text of the pair; the reference keeps the second, the form the
    // runtime must give back when the attribute is read.
    inst(id).values[attr] = RefValue{RefValue::Text, text.second, 0};
  }

  void putReference() {
    const int id = instanceWith(Domain::Ref);
    if (!id) return;
    const std::string attr = attributeOf(id, Domain::Ref);
    const Domain d = domainOf(inst(id).entity, attr);
    // The target is drawn from those the attribute's domain admits most of the time, but may be
    // removed or of the wrong entity. Without a fitting domain `d.entity` is null and the draw is
    // free.
    const int target = instanceFor(d.entity);
    if (!target) return;
    note("put #" + std::to_string(id) + "." + attr + " = #" + std::to_string(target));
    const SdaiErrorCode code = sdaiPutAttrBN(inst(id).handle, attr.c_str(), sdaiINSTANCE, inst(target).handle);
    SdaiErrorCode want = sdaiNO_ERR;
    const RefValue v{RefValue::Inst, "", target};
    // When several things are wrong the first test decides. Putting a removed target into a text
    // attribute of a live instance expects sdaiIN_NEXS, not sdaiVT_NVLD, because the target is
    // looked at before the domain.
    if (!inst(id).alive) want = sdaiIN_NEXS;
    else if (!hasAttribute(inst(id).entity, attr)) want = sdaiAT_NDEF;
    else if (!inst(target).alive) want = sdaiIN_NEXS;
    else if (!admits(d, false, v)) want = sdaiVT_NVLD;
    if (!expectCode(code, want, "sdaiPutAttrBN instance") || want != sdaiNO_ERR) return;
    inst(id).values[attr] = v;
  }

  void createAggregate() {
    const int id = instanceWith(Domain::Aggregate);
    if (!id) return;
    const std::string attr = attributeOf(id, Domain::Aggregate);
    note("create aggregate #" + std::to_string(id) + "." + attr);
    const SdaiAggr h = sdaiCreateAggrBN(inst(id).handle, attr.c_str());
    const Domain d = domainOf(inst(id).entity, attr);
    if (d.kind != Domain::Aggregate || !inst(id).alive) {
      expect(h == 0, "sdaiCreateAggrBN gave an aggregate on a removed instance or another attribute");
      return;
    }
    if (!expect(h != 0, "sdaiCreateAggrBN gave 0")) return;
    RefValue& slot = inst(id).values[attr];
    // Creating an aggregate where one is already stored gives the attribute a new, empty one. The
    // old one counts as deleted, and iterators still open on it must say so.
    if (slot.kind == RefValue::Aggr) killAggregate(slot.id);
    RefAggregate a;
    a.domain = d;
    a.handle = h;
    m_aggregates.push_back(a);
    // The id is taken after the push, so it is the index of the entry just added.
    slot = RefValue{RefValue::Aggr, "", static_cast<int>(m_aggregates.size()) - 1};
  }

  // A stored aggregate, mostly a live one.
  int someAggregate() {
    // Deleted aggregates are drawn in 5 percent of calls, and also whenever no live one exists.
    // The result is 0 only when no aggregate has been made yet.
    std::vector<int> live, dead;
    for (int i = 1; i < static_cast<int>(m_aggregates.size()); ++i)
      (agg(i).alive ? live : dead).push_back(i);
    if (!dead.empty() && (live.empty() || chance(5)))
      return dead[static_cast<std::size_t>(below(static_cast<int>(dead.size())))];
    return live.empty() ? 0 : live[static_cast<std::size_t>(below(static_cast<int>(live.size())))];
  }

  // A member value for an aggregate: a text or an instance, mostly fitting.
  RefValue memberFor(const Domain& d, const char*& raw) {
    // In 10 percent of calls the member is of the wrong sort, to provoke sdaiVT_NVLD. `raw` tells
    // the caller which form to pass: the text to hand over, or null for an instance.
    const bool text = chance(90) ? d.elementIsText : !d.elementIsText;
    if (text) {
      const auto& t = kTexts[textIndex()];
      raw = t.first;
      return RefValue{RefValue::Text, t.second, 0};
    }
    raw = nullptr;
    // The id can be 0 when no instance lives, and editAggregate gives up in that case.
    return RefValue{RefValue::Inst, "", instanceFor(d.entity)};
  }
  std::string describe(const RefValue& v) {
    return v.kind == RefValue::Text ? "'" + v.text + "'" : "#" + std::to_string(v.id);
  }

  // The answer the runtime owes for putting `v` into aggregate `a` (at
  // `index` when replacing), before the aggregate's own rules.
  SdaiErrorCode memberAnswer(const RefAggregate& a, const RefValue& v) {
    // A removed instance is reported before a wrong type, so putting one into an aggregate of
    // texts answers sdaiIN_NEXS.
    if (v.kind == RefValue::Inst && (v.id == 0 || !inst(v.id).alive)) return sdaiIN_NEXS;
    if (!admits(a.domain, true, v)) return sdaiVT_NVLD;
    return sdaiNO_ERR;
  }
  // Gives the first position, or -1. This decides both whether a unique aggregate already holds
  // the value and which occurrence a removal takes.
  long find(const RefAggregate& a, const RefValue& v) {
    for (std::size_t i = 0; i < a.members.size(); ++i)
      if (a.members[i] == v) return static_cast<long>(i);
    return -1;
  }

  void editAggregate() {
    const int id = someAggregate();
    if (!id) return;
    // Holding this reference is sound because nothing below adds to m_aggregates.
    RefAggregate& a = agg(id);
    const char* raw = nullptr;
    const RefValue v = memberFor(a.domain, raw);
    if (v.kind == RefValue::Inst && v.id == 0) return;
    // Arrays are edited like lists here, with append and prepend. The reference checks no declared
    // bounds, so a fifth append to `slots`, an ARRAY [1:4], is expected to succeed.
    const bool isList = a.domain.aggr == AggrKind::List || a.domain.aggr == AggrKind::Array;
    // Mostly the operations the aggregate's kind takes.
    static const int kListOps[] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 0};
    // The numbers index kOps below, and ten entries let below(10) pick by weight. Each table keeps
    // a few operations the kind refuses: add comes up once in ten on a list, append and prepend
    // once each on a bag or set.
    static const int kSetOps[] = {0, 0, 0, 0, 3, 3, 4, 4, 1, 2};
    const int op = (isList ? kListOps : kSetOps)[below(10)];
    const SdaiInstance h = v.kind == RefValue::Inst ? inst(v.id).handle : 0;
    const long size = static_cast<long>(a.members.size());
    // Normally a valid position, 0 to size - 1; an empty aggregate gives 0, which is out of range
    // there. In 10 percent of calls the range is widened by one at both ends: for size 3, -1 to 3.
    const long index = chance(90) ? below(static_cast<int>(size)) : below(static_cast<int>(size) + 2) - 1;
    static const char* kOps[] = {"add", "append", "prepend", "put", "remove"};
    note(std::string(kOps[op]) + " " + describe(v) + " aggregate " + std::to_string(id) +
         (op == 3 ? " at " + std::to_string(index) : ""));
    SdaiErrorCode code;
    // Picks the call by the sort of member, so that sdaiSTRING goes with a text and sdaiINSTANCE
    // with an instance handle.
    auto call = [&](auto textOp, auto intOp) { return raw ? textOp(raw) : intOp(h); };
    switch (op) {
      case 0: code = call([&](SdaiString t) { return sdaiAdd(a.handle, sdaiSTRING, t); },
                          [&](SdaiInteger i) { return sdaiAdd(a.handle, sdaiINSTANCE, i); }); break;
      case 1: code = call([&](SdaiString t) { return sdaiAppend(a.handle, sdaiSTRING, t); },
                          [&](SdaiInteger i) { return sdaiAppend(a.handle, sdaiINSTANCE, i); }); break;
      case 2: code = call([&](SdaiString t) { return sdaiPrepend(a.handle, sdaiSTRING, t); },
                          [&](SdaiInteger i) { return sdaiPrepend(a.handle, sdaiINSTANCE, i); }); break;
      case 3: code = call([&](SdaiString t) { return sdaiPutAggrByIndex(a.handle, static_cast<SdaiInteger>(index), sdaiSTRING, t); },
                          [&](SdaiInteger i) { return sdaiPutAggrByIndex(a.handle, static_cast<SdaiInteger>(index), sdaiINSTANCE, i); }); break;
      default: code = call([&](SdaiString t) { return RemoveItemFromAggregate(0, a.handle, sdaiSTRING, t); },
                           [&](SdaiInteger i) { return RemoveItemFromAggregate(0, a.handle, sdaiINSTANCE, i); }); break;
    }
    SdaiErrorCode want = sdaiNO_ERR;
    // Looked up before the reference changes, since the rules for duplicates and the removal below
    // both depend on the state the call met.
    const long at = find(a, v);
    if (!a.alive) {
      want = sdaiAI_NEXS;
    } else if (op == 0 || op == 1 || op == 2) {
      // True for add on a list or array, and for append or prepend on a bag or set. The operation
      // is refused before the member is looked at.
      if ((op == 0) == isList) want = sdaiOP_NVLD;
      else if ((want = memberAnswer(a, v)) != sdaiNO_ERR) {}
      else if (a.domain.unique && at >= 0) want = a.domain.aggr == AggrKind::Set && op == 0 ? sdaiNO_ERR : sdaiVA_NVLD;
      // Adding a member that a SET already holds succeeds without effect, so a success alone does
      // not mean an insertion; the duplicate test is repeated to leave the reference as it is. A
      // unique list or array answers sdaiVA_NVLD for the same member.
      if (expectCode(code, want, "aggregate insert") && want == sdaiNO_ERR && !(a.domain.unique && at >= 0)) {
        const long where = op == 2 ? 0 : size;
        a.members.insert(a.members.begin() + where, v);
        inserted(id, where);
      }
    } else if (op == 3) {
      // The index is judged before the value. Putting a member of a unique aggregate over itself
      // is allowed, hence `at != index`: in (a, b), a at 0 succeeds and a at 1 answers
      // sdaiVA_NVLD.
      if (index < 0 || index >= size) want = sdaiIX_NVLD;
      else if ((want = memberAnswer(a, v)) != sdaiNO_ERR) {}
      else if (a.domain.unique && at >= 0 && at != index) want = sdaiVA_NVLD;
      if (expectCode(code, want, "sdaiPutAggrByIndex") && want == sdaiNO_ERR)
        a.members[static_cast<std::size_t>(index)] = v;
    } else {
      // On a live aggregate the removal must succeed even if the item is not there. Only the first
      // occurrence goes: taking a from a bag (a, b, a) leaves (b, a).
      if (expectCode(code, want, "RemoveItemFromAggregate") && at >= 0) {
        a.members.erase(a.members.begin() + at);
        erased(id, at);
      }
    }
  }

  // ---- Walks ----------------------------------------------------------------

  void walk() {
    if (m_iterators.empty() || chance(10)) {
      newIterator();
      return;
    }
    const std::size_t which = static_cast<std::size_t>(below(static_cast<int>(m_iterators.size())));
    RefIterator& it = m_iterators[which];
    // Of ten draws, four step on, three read, and one each rewinds, removes and deletes.
    const int op = below(10);
    if (op < 4) next(it);
    else if (op < 7) readAt(it);
    else if (op == 7) {
      note("beginning iterator " + std::to_string(which));
      // Rewinding is expected to succeed even when the aggregate walked over is gone; the deletion
      // shows only in the later step, read or removal.
      expectCode(sdaiBeginning(it.handle), sdaiNO_ERR, "sdaiBeginning");
      it.pos = -1;
      it.on = false;
      it.key = 0;
      it.pastEnd = false;
    } else if (op == 8) {
      removeAt(it, which);
    } else {
      note("delete iterator " + std::to_string(which));
      expectCode(sdaiDeleteIterator(it.handle), sdaiNO_ERR, "sdaiDeleteIterator");
      // Closes the gap in m_iterators, so `it` must not be used after this line.
      m_iterators.erase(m_iterators.begin() + static_cast<long>(which));
    }
  }

  void newIterator() {
    RefIterator it;
    if (chance(50)) {
      it.aggr = someAggregate();
      if (!it.aggr) return;
      note("iterator over aggregate " + std::to_string(it.aggr));
      it.handle = sdaiCreateIterator(agg(it.aggr).handle);
      // An iterator must be given exactly when the aggregate is alive. For a deleted one a 0 is
      // the right answer, and the function then ends at the handle test below without keeping an
      // entry.
      if (!expect((it.handle != 0) == agg(it.aggr).alive, "sdaiCreateIterator over a stored aggregate")) return;
    } else {
      // Mostly an inverse that lists someone.
      std::vector<std::pair<int, std::string>> listing, all;
      // Computes each live instance's inverses to separate those that list someone. Without this,
      // many walks would run over empty inverses and test little.
      for (int i = 1; i < static_cast<int>(m_instances.size()); ++i) {
        if (!inst(i).alive) continue;
        for (const rt::AttrDef* inv : inverseAttributes(inst(i).entity)) {
          all.emplace_back(i, inv->lowerName);
          if (!inverseOf(i, inv).empty()) listing.emplace_back(i, inv->lowerName);
        }
      }
      const auto& from = !listing.empty() && chance(85) ? listing : all;
      if (from.empty()) return;
      std::tie(it.owner, it.inverse) = from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
      note("iterator over #" + std::to_string(it.owner) + "." + it.inverse);
      it.inverseHandle = getInt(inst(it.owner).handle, it.inverse.c_str(), sdaiAGGR);
      if (!expect(it.inverseHandle != 0, "inverse " + it.inverse + " read no aggregate")) return;
      it.handle = sdaiCreateIterator(it.inverseHandle);
      if (!expect(it.handle != 0, "sdaiCreateIterator over an inverse")) return;
    }
    if (!it.handle) return;
    m_iterators.push_back(it);
    // Moves up to two steps at once, so that later edits meet walks in the middle of an aggregate
    // and not just before its start.
    for (int n = below(3); n > 0 && !m_failed; --n) next(m_iterators.back());
  }

  // An inverse has no entry in m_aggregates; it lasts as long as the instance it belongs to.
  bool overLive(const RefIterator& it) {
    return it.aggr ? agg(it.aggr).alive : inst(it.owner).alive;
  }
  // The walked members now: values of the stored aggregate, or referrers.
  std::vector<RefValue> walked(const RefIterator& it) {
    // Returns a copy, so removeAt has to erase from the aggregate itself.
    if (it.aggr) return agg(it.aggr).members;
    std::vector<RefValue> out;
    for (int y : inverseOf(it.owner, inverseNamed(it.owner, it.inverse))) out.push_back(RefValue{RefValue::Inst, "", y});
    return out;
  }
  // An inverse walk's place among the current referrers.
  void settle(RefIterator& it, const std::vector<RefValue>& mem) {
    // Stored aggregates are kept up to date by erased and inserted. An inverse can change through
    // a put or removal on some other instance, so its place is derived afresh from the current
    // referrers.
    if (it.aggr) return;
    it.on = false;
    if (it.pastEnd) { it.pos = static_cast<long>(mem.size()); return; }
    if (!it.key) { it.pos = -1; return; }
    // Finds the run [lo, hi) of entries for the referrer last reached; `mem` is ascending by id.
    // With referrers 2, 5, 9 and the walk on 5, `lo` is 1 and `hi` is 2, so the walk stands at 1.
    long lo = 0;
    while (lo < static_cast<long>(mem.size()) && mem[static_cast<std::size_t>(lo)].id < it.key) ++lo;
    long hi = lo;
    while (hi < static_cast<long>(mem.size()) && mem[static_cast<std::size_t>(hi)].id == it.key) ++hi;
    if (it.rank < hi - lo) {
      it.pos = lo + it.rank;
      it.on = true;
    } else {
      // The occurrence is gone, so the walk rests just before what follows it. If 5 leaves 2, 5,
      // 9, then `lo` and `hi` are both 1, `pos` becomes 0, and the next step reaches 9. `key` is
      // kept: should 5 refer again before that step, the walk stands on it once more.
      it.pos = hi - 1;
    }
  }

  void next(RefIterator& it) {
    note("next on an iterator");
    const SdaiBoolean got = sdaiNext(it.handle);
    if (!overLive(it)) {
      expect(got == 0, "sdaiNext over a deleted aggregate reached a member");
      it.on = false;
      return;
    }
    const std::vector<RefValue> mem = walked(it);
    settle(it, mem);
    const long size = static_cast<long>(mem.size());
    // Stops at `size`, so further steps past the end keep answering none.
    if (it.pos < size) ++it.pos;
    it.on = it.pos < size;
    if (!it.aggr) {
      it.pastEnd = !it.on;
      it.key = it.on ? mem[static_cast<std::size_t>(it.pos)].id : 0;
      it.rank = 0;
      // Counts the equal entries before the position. In 2, 5, 5, 9 at position 2 the key is 5 and
      // the rank 1, the second occurrence.
      for (long i = it.pos - 1; it.on && i >= 0 && mem[static_cast<std::size_t>(i)].id == it.key; --i) ++it.rank;
    }
    expect((got != 0) == it.on, std::string("sdaiNext answered ") + (got ? "a member" : "none"));
  }

  void readAt(RefIterator& it) {
    note("read at an iterator");
    SdaiErrorCode want = sdaiNO_ERR;
    RefValue expected;
    if (!overLive(it)) {
      want = sdaiAI_NEXS;
    } else {
      const std::vector<RefValue> mem = walked(it);
      settle(it, mem);
      if (!it.on) want = sdaiIR_NSET;
      else expected = mem[static_cast<std::size_t>(it.pos)];
      // A walk can stand on a gap in an array. It has a position, so the answer is sdaiAT_NSET and
      // not sdaiIR_NSET.
      if (it.on && expected.kind == RefValue::Unset) want = sdaiAT_NSET;
    }
    // The domain stays known after an aggregate is deleted, so the read asks for the proper type
    // there too. Inverses hold instances.
    const bool text = it.aggr && agg(it.aggr).domain.elementIsText;
    if (text) {
      SdaiString got = nullptr;
      const SdaiErrorCode code = sdaiGetAggrByIterator(it.handle, sdaiSTRING_POINTER, &got);
      if (expectCode(code, want, "sdaiGetAggrByIterator") && want == sdaiNO_ERR)
        expect(got && expected.kind == RefValue::Text && got == expected.text, "the iterator read another text");
    } else {
      SdaiInteger got = 0;
      const SdaiErrorCode code = sdaiGetAggrByIterator(it.handle, sdaiINSTANCE, &got);
      if (expectCode(code, want, "sdaiGetAggrByIterator") && want == sdaiNO_ERR)
        expect(expected.kind == RefValue::Inst && got == inst(expected.id).handle,
               "the iterator read #" + std::to_string(got) + ", not the member it stands on " + describe(expected));
    }
  }

  void removeAt(RefIterator& it, std::size_t which) {
    note("sdaiRemove on iterator " + std::to_string(which));
    SdaiErrorCode want = sdaiNO_ERR;
    std::vector<RefValue> mem;
    if (!overLive(it)) {
      want = sdaiAI_NEXS;
    } else {
      mem = walked(it);
      settle(it, mem);
      // Standing on no member is reported first; only a walk that stands on a referrer learns that
      // an inverse cannot be edited.
      if (!it.on) want = sdaiIR_NSET;
      else if (!it.aggr) want = sdaiOP_NVLD;
    }
    if (!expectCode(sdaiRemove(it.handle), want, "sdaiRemove") || want != sdaiNO_ERR) return;
    const long at = it.pos;
    // Taking a member out this way closes the position even in an array, unlike the removal of the
    // instance itself, which leaves a gap. The erased call then updates this walk with the others:
    // it stands on no member and its next step reaches the one that followed.
    agg(it.aggr).members.erase(agg(it.aggr).members.begin() + at);
    erased(it.aggr, at);
  }

  // ---- Subtype instances --------------------------------------------------------

  // A copy of the value for a slot of domain `d`, or nullopt when it does
  // not fit there (the call must then fail).
  std::optional<RefValue> carried(const RefValue& v, const Domain& d) {
    // An unset attribute must not come here, since admits refuses Unset; addSubtype skips those
    // first.
    if (v.kind != RefValue::Aggr) {
      if (!admits(d, false, v)) return std::nullopt;
      return v;
    }
    if (d.kind != Domain::Aggregate) return std::nullopt;
    RefAggregate copy;
    copy.domain = d;
    for (const RefValue& m : agg(v.id).members) {
      const bool gap = m.kind == RefValue::Unset && d.aggr == AggrKind::Array;
      // Members are tested against those already copied, so a bag (n, n) cannot become the SET
      // that set_holder makes of `items`, while (n, m) can. A gap is accepted only where the
      // target is an array.
      if (!gap && (!admits(d, true, m) || (d.unique && find(copy, m) >= 0))) return std::nullopt;
      copy.members.push_back(m);
    }
    // Added only after the loop, which reads members through a reference into this same vector.
    // The copy has no handle yet; addSubtype reads it from the new instance.
    m_aggregates.push_back(copy);
    return RefValue{RefValue::Aggr, "", static_cast<int>(m_aggregates.size()) - 1};
  }

  void addSubtype() {
    const int id = liveInstance();
    if (!id) return;
    // The instance's own entity is among the choices, so a plain copy under the same type is tried
    // as well.
    std::vector<const EntityDef*> subs{inst(id).entity};
    for (const EntityDef* e : m_entities)
      if (e != inst(id).entity && e->isKindOf(inst(id).entity)) subs.push_back(e);
    const EntityDef* sub = subs[static_cast<std::size_t>(below(static_cast<int>(subs.size())))];
    const bool replace = chance(60);
    note("subtype #" + std::to_string(id) + " as " + sub->name + (replace ? ", replacing it" : ""));
    const SdaiInstance h = sdaipiAddSubtypeInstanceBN(inst(id).handle, m_model, sub->name.c_str());
    RefInstance copy;
    copy.entity = sub;
    bool fits = true;
    // Remembered so that copies already added can be dropped if a later attribute turns out not to
    // fit. No iterator or value refers to them at that point.
    const std::size_t aggregatesBefore = m_aggregates.size();
    for (const auto& [attr, v] : inst(id).values) {
      if (v.kind == RefValue::Unset) continue;
      std::optional<RefValue> c = hasAttribute(sub, attr) ? carried(v, domainOf(sub, attr)) : std::nullopt;
      if (!c) {
        fits = false;
        break;
      }
      copy.values[attr] = *c;
    }
    if (!fits) {
      m_aggregates.resize(aggregatesBefore);
      expect(h == 0, "sdaipiAddSubtypeInstanceBN took a value " + sub->name + " cannot hold");
      return;
    }
    if (!expect(h != 0, "sdaipiAddSubtypeInstanceBN gave 0 for values that fit " + sub->name)) return;
    for (auto& [attr, v] : copy.values) {
      if (v.kind != RefValue::Aggr) continue;
      agg(v.id).handle = getInt(h, attr.c_str(), sdaiAGGR);
      expect(agg(v.id).handle != 0, "the copy's " + attr + " holds no aggregate");
    }
    copy.handle = h;
    m_instances.push_back(copy);
    const int created = static_cast<int>(m_instances.size()) - 1;
    if (!replace) return;
    // As the compiler replaces a placeholder: every reference moves to the
    // copy, and the original goes.
    for (int y = 1; y < created; ++y) {
      RefInstance& r = inst(y);
      if (!r.alive) continue;
      for (auto& [attr, v] : r.values) {
        if (v.kind == RefValue::Inst && v.id == id) {
          const bool fitsThere = admits(domainOf(r.entity, attr), false, RefValue{RefValue::Inst, "", created});
          const SdaiErrorCode code = sdaiPutAttrBN(r.handle, attr.c_str(), sdaiINSTANCE, h);
          if (!expectCode(code, fitsThere ? sdaiNO_ERR : sdaiVT_NVLD, "redirecting " + attr)) return;
          if (fitsThere) v.id = created;
        }
        if (v.kind != RefValue::Aggr) continue;
        RefAggregate& a = agg(v.id);
        // Goes over each position, so a bag (3, 5, 3) becomes (7, 5, 7) through two puts. Members
        // are replaced in place, and walks over the aggregate need no adjustment.
        for (std::size_t i = 0; i < a.members.size(); ++i) {
          if (!(a.members[i].kind == RefValue::Inst && a.members[i].id == id)) continue;
          const RefValue to{RefValue::Inst, "", created};
          const SdaiErrorCode want = find(a, to) >= 0 && a.domain.unique ? sdaiVA_NVLD : sdaiNO_ERR;
          const SdaiErrorCode code = sdaiPutAggrByIndex(a.handle, static_cast<SdaiInteger>(i), sdaiINSTANCE, h);
          if (!expectCode(code, want, "redirecting a member of " + attr)) return;
          if (want == sdaiNO_ERR) a.members[i] = to;
        }
      }
    }
    // This must come after the redirection: removing the original first would unset the references
    // and drop the members that are meant to move to the copy.
    if (!expectCode(sdaipiRemoveInstance(inst(id).handle), sdaiNO_ERR, "removing the replaced instance")) return;
    forget(id);
  }

  // ---- Comparing --------------------------------------------------------------

  void checkOne() {
    const int id = liveInstance();
    if (id) compareInstance(id);
  }

  void compareAggregate(SdaiAggr h, const RefAggregate& a, const std::string& what) {
    // The count comes first, so the reads by index below stay within the aggregate.
    if (!expect(sdaiGetMemberCount(h) == static_cast<SdaiInteger>(a.members.size()),
                what + " holds " + std::to_string(sdaiGetMemberCount(h)) + " members, expected " +
                    std::to_string(a.members.size())))
      return;
    for (std::size_t i = 0; i < a.members.size(); ++i) {
      const RefValue& m = a.members[i];
      if (m.kind == RefValue::Unset) {
        SdaiInteger got = 0;
        // A gap is recognised by the answer code alone, since a handle of 0 in `got` could also
        // come from a read that failed otherwise.
        if (!expect(sdaiGetAggrByIndex(h, static_cast<SdaiInteger>(i), sdaiINSTANCE, &got) == sdaiAT_NSET,
                    what + " member " + std::to_string(i) + " is set, expected a gap"))
          return;
      } else if (m.kind == RefValue::Text) {
        SdaiString got = nullptr;
        (void)sdaiGetAggrByIndex(h, static_cast<SdaiInteger>(i), sdaiSTRING_POINTER, &got);
        if (!expect(got && m.text == got, what + " member " + std::to_string(i) + " reads '" +
                                              (got ? got : "<none>") + "', expected " + describe(m)))
          return;
      } else {
        SdaiInteger got = 0;
        (void)sdaiGetAggrByIndex(h, static_cast<SdaiInteger>(i), sdaiINSTANCE, &got);
        if (!expect(got == inst(m.id).handle, what + " member " + std::to_string(i) + " is another instance than " + describe(m)))
          return;
      }
    }
  }

  void compareInstance(int id) {
    const RefInstance& r = inst(id);
    const std::string where = "#" + std::to_string(id) + " (" + r.entity->name + ")";
    SdaiString typeName = nullptr;
    (void)sdaiGetAttrBN(sdaiGetInstanceType(r.handle), "name", sdaiSTRING_POINTER, &typeName);
    if (!expect(typeName && r.entity->lowerName == typeName, where + " reads as another type")) return;
    for (const rt::AttrDef* a : explicitAttributes(r.entity)) {
      auto found = r.values.find(a->lowerName);
      // Turns a missing entry into Unset, so both forms of "no value" go through the same test.
      const RefValue v = found == r.values.end() ? RefValue{} : found->second;
      const std::string what = where + "." + a->lowerName;
      if (v.kind == RefValue::Unset) {
        if (!expect(sdaiTestAttrBN(r.handle, a->lowerName.c_str()) == 0, what + " is set, expected unset")) return;
      } else if (v.kind == RefValue::Text) {
        SdaiString got = nullptr;
        (void)sdaiGetAttrBN(r.handle, a->lowerName.c_str(), sdaiSTRING_POINTER, &got);
        if (!expect(got && v.text == got, what + " reads '" + (got ? got : "<none>") + "', expected " + describe(v))) return;
      } else if (v.kind == RefValue::Inst) {
        if (!expect(getInt(r.handle, a->lowerName.c_str(), sdaiINSTANCE) == inst(v.id).handle,
                    what + " refers elsewhere than " + describe(v)))
          return;
      } else {
        const SdaiAggr h = getInt(r.handle, a->lowerName.c_str(), sdaiAGGR);
        // The handle must be the one recorded when the aggregate was made or reread: reading an
        // attribute again may not hand out a different aggregate, even one with equal members.
        if (!expect(h == agg(v.id).handle, what + " holds another aggregate")) return;
        compareAggregate(h, agg(v.id), what);
      }
    }
    for (const rt::AttrDef* inv : inverseAttributes(r.entity)) {
      const std::string what = where + "." + inv->lowerName;
      const SdaiAggr h = getInt(r.handle, inv->lowerName.c_str(), sdaiAGGR);
      std::vector<SdaiInteger> want;
      for (int y : inverseOf(id, inv)) want.push_back(inst(y).handle);
      const std::vector<SdaiInteger> got = members(h);
      // Compares order and repetitions too, so a referrer in the wrong place fails just as a
      // missing one does.
      if (got != want) {
        std::ostringstream text;
        text << what << " lists";
        for (SdaiInteger g : got) text << " " << g;
        text << "; expected";
        for (SdaiInteger w : want) text << " " << w;
        expect(false, text.str());
        return;
      }
    }
  }

  void compareAll() {
    std::vector<SdaiInstance> live;
    for (int i = 1; i < static_cast<int>(m_instances.size()) && !m_failed; ++i)
      if (inst(i).alive) {
        // Gathered by ascending id, which is creation order; the runtime's list must match it
        // exactly, showing that no removed instance lingers and no copy was put in the middle.
        live.push_back(inst(i).handle);
        compareInstance(i);
      }
    if (m_failed) return;
    expect(rt::currentSession()->model(m_model)->instances() == live,
           "the model lists other instances than the live ones in creation order");
    ++m_comparisons;
  }

  // Exports the model and goes on with the model read back: the reference's
  // handles move to the copies, iterators end with the old model.
  void reread() {
    note("export and read back");
    // The iterators go before their model does. The reference drops them as well, so walk starts
    // with new ones on the model read back.
    for (RefIterator& it : m_iterators) (void)sdaiDeleteIterator(it.handle);
    m_iterators.clear();
    const SdaiModel old = m_model;
    const SdaiModel back = LibraryTest::reread(m_model);
    if (!expect(back != 0, "the exported model could not be read back")) return;
    m_model = back;
    for (int i = 1; i < static_cast<int>(m_instances.size()); ++i) {
      RefInstance& r = inst(i);
      if (!r.alive) continue;
      // The fixture pairs old and new instances by position. Only live instances are in the
      // export, so removed ones are skipped here and handled below.
      r.handle = copyOf(r.handle);
      for (auto& [attr, v] : r.values)
        if (v.kind == RefValue::Aggr) agg(v.id).handle = getInt(r.handle, attr.c_str(), sdaiAGGR);
    }
    // The old model's aggregates go with it; those the reference still
    // knows as deleted stay deleted under handles of no aggregate.
    for (int i = 1; i < static_cast<int>(m_aggregates.size()); ++i)
      if (!agg(i).alive) agg(i).handle = 0;
    // Old handles must not be passed on once their model is deleted. With 0 in their place,
    // operations on removed instances still run and still expect sdaiIN_NEXS.
    for (int i = 1; i < static_cast<int>(m_instances.size()); ++i)
      if (!inst(i).alive) inst(i).handle = 0;
    // Comes last among the steps that need the old handles, as the pairing above looks copies up
    // by them.
    EXPECT_TRUE(rt::currentSession()->deleteModel(old));
    ++m_rereads;
    // Checks the model read back at once, so a difference made by the export or the reader is not
    // blamed on a later operation.
    compareAll();
  }

  unsigned m_seed = 0;
  int m_step = 0;
  bool m_failed = false;
  // std::mt19937 gives the same sequence for a seed on any platform, and below uses a plain
  // remainder, so a reported seed repeats the same choices on the same schemas.
  std::mt19937 m_random;
  std::vector<const EntityDef*> m_entities;
  // Entries are added and marked dead but not taken out during a run, which is what makes an index
  // usable as an id.
  std::vector<RefInstance> m_instances;
  std::vector<RefAggregate> m_aggregates;
  std::vector<RefIterator> m_iterators;
  std::deque<std::string> m_recent;

public:
  using LibraryTest::TearDown;
  // A fresh session (with the schema text given, when there is one).
  void restart(const char* expressText) {
    // The test framework has already called SetUp before the test body, so that session is ended
    // first. Each seed thus starts from an empty model and is not affected by the seeds before it.
    TearDown();
    SetUp();
    if (!expressText) return;
    // The schema set belongs to the session, so the text has to be loaded again after each SetUp.
    auto problem = rt::loadExpress(rt::currentSession()->schemaSet(), expressText, "oracle_kinds.exp");
    ASSERT_FALSE(problem) << problem->format();
  }
  using LibraryTest::SetUp;
  // These two counts are not reset by runSeed; they add up over the seeds for the summary line.
  int m_rereads = 0;
  int m_comparisons = 0;
};

// An unset or empty variable gives the fallback. Text that does not begin with a number reads as 0
// through std::atoi.
int fromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::atoi(text) : fallback;
}

// Aggregate kinds the library schemas lack: bags, arrays (with gaps where
// removed instances were), unique arrays and lists, an inverse over a bag
// (a BAG inverse lists a holder once per occurrence) and over a list, and
// redeclarations that narrow a reference and turn a bag into a set.
constexpr const char* kKindsSchema = R"(
SCHEMA oracle_kinds;
ENTITY node;
  label : OPTIONAL STRING;
  parent : OPTIONAL node;
INVERSE
  children : SET [0:?] OF node FOR parent;
  held_in : BAG [0:?] OF holder FOR items;
  listed_in : SET [0:?] OF holder FOR ordered;
END_ENTITY;
ENTITY named_node SUBTYPE OF (node);
  SELF\node.parent : OPTIONAL named_node;
END_ENTITY;
ENTITY holder;
  items : OPTIONAL BAG [0:?] OF node;
  ordered : OPTIONAL LIST [0:?] OF node;
  slots : OPTIONAL ARRAY [1:4] OF node;
  unique_slots : OPTIONAL ARRAY [1:3] OF UNIQUE node;
  tags : OPTIONAL BAG [0:?] OF STRING;
  names : OPTIONAL LIST [0:?] OF UNIQUE STRING;
END_ENTITY;
ENTITY set_holder SUBTYPE OF (holder);
  SELF\holder.items : OPTIONAL SET [0:?] OF node;
END_ENTITY;
END_SCHEMA;
)";

// To repeat one failing seed, say 17, set ORACLE_FIRST_SEED to 17 and ORACLE_SEEDS to 1.
// ORACLE_OPS may be lowered to the reported operation, since the count does not influence the
// choices made before it.
void runOracle(RoundTripOracle& oracle, const std::vector<const char*>& schemas, const char* expressText) {
  const int seeds = fromEnvironment("ORACLE_SEEDS", 4);
  const int operations = fromEnvironment("ORACLE_OPS", 3000);
  const int first = fromEnvironment("ORACLE_FIRST_SEED", 1);
  for (int seed = first; seed < first + seeds; ++seed) {
    oracle.restart(expressText);
    oracle.runSeed(static_cast<unsigned>(seed), operations, schemas);
    // Also catches failures the fixture reports itself, such as a file that will not open, which
    // do not set m_failed.
    if (::testing::Test::HasFailure()) break;
  }
  std::printf("oracle on %s: %d seeds from %d, %d operations each, %d exports read back, %d whole-model comparisons\n",
              schemas.front(), seeds, first, operations, oracle.m_rereads, oracle.m_comparisons);
}

// The first schema is the one SetUp makes its model of, so no second model is created; the other
// two only add entities to draw from.
TEST_F(RoundTripOracle, RandomLibraryModelsAgreeWithTheReference) {
  runOracle(*this, {"iso13584_library_schema", "iso13584_iec61360_dictionary_schema", "iso13584_external_file_schema"},
            nullptr);
}

// The model of this small schema is made by runSeed, after restart has loaded the text into the
// new session.
TEST_F(RoundTripOracle, RandomModelsOfEveryAggregateKindAgreeWithTheReference) {
  runOracle(*this, {"oracle_kinds"}, kKindsSchema);
}

}  // namespace
}  // namespace contracttest
