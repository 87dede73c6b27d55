// forward_attributes.cpp - attributes named before the entity that declares
// them is known; see forward_attributes.h.
#include "compiler/parser/forward_attributes.h"

#include <unordered_set>
#include <utility>

#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/parse_state.h"
#include "support/text.h"

namespace forward {
namespace {

struct AheadAttribute {
  SdaiInstance entity = 0;     // where it was created
  SdaiInstance attribute = 0;  // the explicit_attribute created ahead of time
  std::string name;
  std::string use;
  int line = 0;
  int column = 0;
  SdaiInstance waitingFor = 0;  // an entity whose declaration has not ended yet
};

struct PendingRule {
  SdaiInstance rule = 0;
  SdaiInstance entity = 0;
  std::vector<std::string> names;
  int line = 0;
  int column = 0;
  SdaiInstance waitingFor = 0;
};

struct State {
  SdaiModel model = 0;
  std::unordered_set<SdaiInstance> declared;  // entities whose declaration has ended
  std::vector<AheadAttribute> ahead;
  std::vector<PendingRule> rules;
};

// The state belongs to one dictionary model; a new model starts afresh.
State& state() {
  static State s;
  if (s.model != g_dictionaryModel) s = State{g_dictionaryModel, {}, {}, {}};
  return s;
}

// The first of the entity and the entities above it whose declaration has
// not ended, or 0 when all have been declared, so that a name none of them
// has will never appear.
SdaiInstance undeclaredInChain(const State& s, SdaiInstance entity) {
  std::vector<SdaiInstance> open{entity};
  std::unordered_set<SdaiInstance> seen;
  while (!open.empty()) {
    const SdaiInstance e = open.back();
    open.pop_back();
    if (!seen.insert(e).second) continue;
    if (!s.declared.count(e)) return e;
    for (SdaiInstance supertype : aggregateMembers(e, "supertypes")) open.push_back(supertype);
  }
  return 0;
}

// A name written at (line, column) that resolved to `declared` spelt otherwise.
void warnSpellingAt(const std::string& written, const std::string& declared, int line,
                    int column) {
  if (written == declared) return;
  reportProblemAt(line, column, Severity::Warning,
                  quoted(written) + " is declared as " + quoted(declared) + "; the declared name is used.");
}

void warnSpelling(const AheadAttribute& ahead, const std::string& declared) {
  warnSpellingAt(ahead.name, declared, ahead.line, ahead.column);
}

bool createdAhead(const State& s, SdaiInstance attribute) {
  for (const AheadAttribute& ahead : s.ahead) {
    if (ahead.attribute == attribute) return true;
  }
  return false;
}

// The attribute's name as the rule writes it: "a" of "SELF\e.a".
std::string writtenAttributeName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Nothing can change for an item until the entity it waits for is declared.
template <typename Item>
bool stillWaiting(const State& s, const Item& item) {
  return item.waitingFor != 0 && !s.declared.count(item.waitingFor);
}

// The entity_definition called `name`, or 0.
SdaiInstance entityNamed(const std::string& name) {
  std::string saved;
  saved.swap(g_token);
  g_token = name;
  const SdaiInstance found = findNamedType();
  g_token.swap(saved);
  return found != 0 && sdaiIsKindOfBN(found, "entity_definition") ? found : 0;
}

// A rule's attribute: "a" in the rule's entity, "SELF\e.a" in entity e.
SdaiInstance resolveRuleName(SdaiInstance entity, const std::string& name) {
  static const std::string kSelf = "SELF\\";
  if (!support::equalsIgnoringCase(std::string_view(name).substr(0, kSelf.size()), kSelf)) {
    return sdaiGetAttrDefinition(entity, name.c_str());
  }
  const std::size_t dot = name.find('.', kSelf.size());
  if (dot == std::string::npos) return 0;
  const SdaiInstance qualifier = entityNamed(name.substr(kSelf.size(), dot - kSelf.size()));
  return qualifier == 0 ? 0 : sdaiGetAttrDefinition(qualifier, name.substr(dot + 1).c_str());
}

// The replacement of the reference `from` by `to`, for replaceInExtentWith
// and replaceMembersWith.
auto replacing(SdaiInstance from, SdaiInstance to) {
  return [from, to](SdaiInstance value, SdaiInstance* replacement) {
    *replacement = to;
    return value != 0 && value == from;
  };
}

void replaceInExtent(const char* entity, const char* attribute, SdaiInstance from,
                     SdaiInstance to) {
  replaceInExtentWith(g_dictionaryModel, entity, attribute, replacing(from, to));
}

// Every reference to the attribute created ahead of time now goes to
// `inherited` (the attribute that stands for it), and the stand-in leaves the
// dictionary.
void replaceAttribute(const AheadAttribute& ahead, SdaiInstance inherited) {
  replaceInExtent("inverse_attribute", "inverted_attr", ahead.attribute, inherited);
  replaceInExtent("explicit_attribute", "redeclaring", ahead.attribute, inherited);
  replaceInExtent("derived_attribute", "redeclaring", ahead.attribute, inherited);
  replaceInExtent("inverse_attribute", "redeclaring", ahead.attribute, inherited);
  for (SdaiInstance rule : aggregateInstances(sdaiGetEntityExtentBN(g_dictionaryModel, "uniqueness_rule"))) {
    SdaiAggr attributes = 0;
    sdaiGetAttrBN(rule, "attributes", sdaiAGGR, &attributes);
    replaceMembersWith(attributes, replacing(ahead.attribute, inherited));
  }
  SdaiAggr attributes = 0;
  sdaiGetAttrBN(ahead.entity, "attributes", sdaiAGGR, &attributes);
  RemoveItemFromAggregate(0, attributes, sdaiINSTANCE, ahead.attribute);
  sdaipiRemoveInstance(ahead.attribute);
}

// True when the item is settled (and can be forgotten).
bool settleAhead(const State& s, AheadAttribute& ahead) {
  // Until its entity's declaration ends, neither its type nor the entity's
  // supertypes are known.
  if (!s.declared.count(ahead.entity)) {
    ahead.waitingFor = ahead.entity;
    return false;
  }
  // Declared by its own entity: it has received its type.
  if (sdaiTestAttrBN(ahead.attribute, "domain")) return true;
  for (SdaiInstance supertype : aggregateMembers(ahead.entity, "supertypes")) {
    const SdaiInstance inherited = sdaiGetAttrDefinition(supertype, ahead.name.c_str());
    if (inherited != 0 && inherited != ahead.attribute) {
      warnSpelling(ahead, textAttribute(inherited, "name"));
      replaceAttribute(ahead, inherited);
      return true;
    }
  }
  ahead.waitingFor = undeclaredInChain(s, ahead.entity);
  if (ahead.waitingFor != 0) return false;
  reportProblemAt(ahead.line, ahead.column, Severity::Warning,
                  ahead.use + " names the attribute " + quoted(ahead.name) + ", which neither " +
                      quoted(textAttribute(ahead.entity, "name")) + " nor its supertypes declare.");
  return true;
}

bool settleRule(const State& s, PendingRule& pending, bool final) {
  std::vector<SdaiInstance> attributes;
  for (const std::string& name : pending.names) {
    attributes.push_back(resolveRuleName(pending.entity, name));
  }
  bool complete = true;
  for (SdaiInstance attribute : attributes) complete = complete && attribute != 0;
  if (!complete && !final) {
    pending.waitingFor = undeclaredInChain(s, pending.entity);
    if (pending.waitingFor != 0) return false;
  }
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    if (attributes[i] != 0) {
      const std::string& name = pending.names[i];
      const std::size_t dot = name.rfind('.');
      if (support::equalsIgnoringCase(std::string_view(name).substr(0, 5), "SELF\\") &&
          dot != std::string::npos) {
        const std::string qualifier = name.substr(5, dot - 5);
        warnSpellingAt(qualifier, textAttribute(entityNamed(qualifier), "name"), pending.line, pending.column);
      }
      warnSpellingAt(writtenAttributeName(name), textAttribute(attributes[i], "name"), pending.line,
                     pending.column);
      addRuleAttribute(pending.rule, attributes[i]);
    } else {
      reportProblemAt(pending.line, pending.column, Severity::Warning,
                      "The uniqueness rule names " + quoted(pending.names[i]) + ", which is no attribute of " +
                          quoted(textAttribute(pending.entity, "name")) + ".");
    }
  }
  return true;
}

}  // namespace

SdaiInstance attributeOf(SdaiInstance entity, const std::string& name, const char* use) {
  if (SdaiInstance found = sdaiGetAttrDefinition(entity, name.c_str())) {
    if (!createdAhead(state(), found)) warnSpellingAt(name, textAttribute(found, "name"), g_tokenLine, g_tokenColumn);
    return found;
  }
  const SdaiInstance attribute = sdaiCreateInstanceBN(g_dictionaryModel, "explicit_attribute");
  sdaiPutAttrBN(attribute, "name", sdaiSTRING, name.c_str());
  sdaiPutAttrBN(attribute, "optional_flag", sdaiBOOLEAN, SdaiInteger{0});
  SdaiAggr attributes = 0;
  sdaiGetAttrBN(entity, "attributes", sdaiAGGR, &attributes);
  sdaiAppend(attributes, sdaiINSTANCE, attribute);
  state().ahead.push_back(AheadAttribute{entity, attribute, name, use, g_tokenLine, g_tokenColumn});
  return attribute;
}

void declaredSpelling(SdaiInstance attribute, const std::string& spelling) {
  for (AheadAttribute& ahead : state().ahead) {
    if (ahead.attribute != attribute || ahead.name == spelling) continue;
    warnSpelling(ahead, spelling);
    ahead.name = spelling;
    sdaiPutAttrBN(attribute, "name", sdaiSTRING, spelling.c_str());
  }
}

void declaredInstead(SdaiInstance entity, const std::string& name, SdaiInstance attribute) {
  State& s = state();
  for (auto it = s.ahead.begin(); it != s.ahead.end(); ++it) {
    if (it->entity != entity || !support::equalsIgnoringCase(it->name, name)) continue;
    if (it->name != name) warnSpelling(*it, name);
    replaceAttribute(*it, attribute);
    s.ahead.erase(it);
    return;
  }
}

void ruleAttributes(SdaiInstance rule, SdaiInstance entity, std::vector<std::string> names,
                    int line, int column) {
  State& s = state();
  PendingRule pending{rule, entity, std::move(names), line, column};
  // Entities still being read may yet give the rule its names.
  if (!settleRule(s, pending, false)) s.rules.push_back(std::move(pending));
}

void entityDeclared(SdaiInstance entity) {
  State& s = state();
  s.declared.insert(entity);
  std::vector<AheadAttribute> ahead;
  ahead.swap(s.ahead);
  for (AheadAttribute& a : ahead) {
    if (stillWaiting(s, a) || !settleAhead(s, a)) s.ahead.push_back(std::move(a));
  }
  std::vector<PendingRule> rules;
  rules.swap(s.rules);
  for (PendingRule& r : rules) {
    if (stillWaiting(s, r) || !settleRule(s, r, false)) s.rules.push_back(std::move(r));
  }
}

void forgetPending() { state() = State{g_dictionaryModel, {}, {}, {}}; }

}  // namespace forward
