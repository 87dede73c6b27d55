// store.h - the instance store: the runtime's internal C++ API.
//
// One Session per process holds the schemas it knows (a SchemaSet), the
// repository "sdai00.rp", models, schema instances, entity instances,
// aggregates and iterators. The contract operations (contract/sdai.h) and the
// exchange-file toolkit (runtime/p21/) are both written on this API.
//
// Handles are the contract's 32-bit handles. Each kind has its own range
// (the kind sits in the top bits), so a handle of one kind is never mistaken
// for another; 0 and stale handles are rejected by every call. The numbers
// of deleted instances, aggregates and models are given again only once
// fresh ones run out (2^27 per kind), the oldest first; an iterator's number
// comes back sooner, with a generation count in its handle that keeps the
// deleted iterator's handle refused. A session runs out of a kind only when
// that many objects of it are alive at once.
//
// Instances are laid out by their InstanceType: one slot per attribute of
// the exchange-file parameter list. Values are 16-byte cells kept in a slab
// per model; texts live in a session arena and stay valid for the session.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contract/sdai.h"
#include "runtime/schema/schema.h"
#include "runtime/store/instance_type.h"
#include "runtime/store/value.h"

namespace rt {

class Session;

class Model {
public:
  SdaiModel handle() const { return m_handle; }
  const std::string& name() const { return m_name; }
  const Schema* schema() const { return m_schema; }
  // Live instances in creation order (increasing handles). Valid until the
  // next call that creates or removes instances.
  const std::vector<SdaiInstance>& instances() const;

private:
  friend class Session;
  SdaiModel m_handle = 0;
  std::string m_name;
  const Schema* m_schema = nullptr;
  Session* m_session = nullptr;  // tells removed instances from live ones
  // Creation order. A removal leaves its handle here and counts it; the
  // removed handles are dropped on the next read, or once they are half.
  mutable std::vector<SdaiInstance> m_instances;
  mutable std::size_t m_removed = 0;
};

class SchemaInstance {
public:
  SdaiSchemaInstance handle() const { return m_handle; }
  const std::string& name() const { return m_name; }
  const Schema* schema() const { return m_schema; }
  // Models in the order they were added; deleted models drop out.
  const std::vector<SdaiModel>& models() const { return m_models; }

private:
  friend class Session;
  SdaiSchemaInstance m_handle = 0;
  std::string m_name;
  const Schema* m_schema = nullptr;
  std::vector<SdaiModel> m_models;
};

class Session {
public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SdaiSession handle() const;
  SdaiRepository repository() const;  // "sdai00.rp", created with the session

  // ---- Schemas --------------------------------------------------------------
  const SchemaSet& schemas() const;
  // The set itself, for loading further schemas into it (e.g. with
  // loadExpress); they are known from then on, GetSchemaeList included.
  SchemaSet& schemaSet();
  // Adds a resolved schema; it is known from now on (GetSchemaeList included).
  Schema* addSchema(std::unique_ptr<Schema> schema);
  const Schema* findSchema(std::string_view name) const;  // case-insensitive
  // Entities and defined types visible in a schema: its own, then those of
  // the schemas it interfaces (transitively, aliases honoured). Case-insensitive.
  const EntityDef* findEntity(const Schema* schema, std::string_view name) const;
  const DefinedType* findType(const Schema* schema, std::string_view name) const;

  // ---- Models and schema instances -----------------------------------------
  // 0 when the name exists in the repository or the schema is null.
  SdaiModel createModel(std::string_view name, const Schema* schema);
  const Model* model(SdaiModel model) const;  // null when stale
  SdaiModel findModel(std::string_view name) const;
  // Removes the model and every instance in it (references into it from
  // other models read unset afterwards). False for a stale handle.
  bool deleteModel(SdaiModel model);

  // 0 when the name exists or the schema is null.
  SdaiSchemaInstance createSchemaInstance(std::string_view name, const Schema* schema);
  const SchemaInstance* schemaInstance(SdaiSchemaInstance si) const;
  // Adds the model once; adding it again changes nothing.
  [[nodiscard]] SdaiErrorCode addModel(SdaiSchemaInstance si, SdaiModel model);

  // ---- Instances ------------------------------------------------------------
  // A new instance with every slot unset; 0 for a stale model, a null or
  // abstract entity, or one its schema does not see.
  SdaiInstance createInstance(SdaiModel model, const EntityDef* entity);
  // A complex instance of the given entities combined. Entities that are
  // supertypes of others in the list are dropped; if one entity remains the
  // instance is simple. 0 under the same conditions as createInstance.
  SdaiInstance createComplexInstance(SdaiModel model, std::span<const EntityDef* const> entities);
  bool exists(SdaiInstance instance) const;
  const InstanceType* instanceType(SdaiInstance instance) const;  // null when stale
  SdaiModel instanceModel(SdaiInstance instance) const;           // 0 when stale
  // The instance's slots; empty when stale. Valid until the next call that
  // creates or removes instances.
  std::span<const Value> values(SdaiInstance instance) const;
  Value value(SdaiInstance instance, std::uint32_t slot) const;  // unset when stale
  // Puts a value into a slot. With `check`, the value must fit the slot's
  // domain; an aggregate value must be unattached (made by createAggregate
  // and not yet put anywhere) and becomes owned by the slot. The value the
  // slot held before is released (an aggregate there is deleted).
  [[nodiscard]] SdaiErrorCode setValue(SdaiInstance instance, std::uint32_t slot, Value value,
                                       bool check = true);
  // Deletes the instance: it leaves every extent and aggregate, attributes
  // referring to it read unset, its own aggregates are deleted.
  SdaiErrorCode removeInstance(SdaiInstance instance);

  // ---- Aggregates -----------------------------------------------------------
  // A new unattached aggregate. `type` (an Aggregate TypeExpr, may be null)
  // gives the element domain that checked member puts are held to.
  SdaiAggr createAggregate(AggrKind kind, const TypeExpr* type = nullptr);
  bool aggregateExists(SdaiAggr aggr) const;
  AggrKind aggregateKind(SdaiAggr aggr) const;  // List when stale
  // The members in order (extents and inverses brought up to date first);
  // empty when stale. Valid until the next call that changes the aggregate.
  std::span<const Value> members(SdaiAggr aggr);
  // Appends a member (an unattached aggregate value becomes a nested
  // aggregate owned by this one). Sets refuse a duplicate with sdaiVA_NVLD.
  // An unset value is refused (sdaiVT_NVLD) except by an ARRAY OF OPTIONAL.
  [[nodiscard]] SdaiErrorCode appendMember(SdaiAggr aggr, Value value, bool check = true);
  // Appends the values in order, under appendMember's rules, all or none:
  // on a refusal nothing is appended and `failedAt` (when given) is the
  // index of the refused value. Duplicates among the values count too.
  [[nodiscard]] SdaiErrorCode appendMembers(SdaiAggr aggr, std::span<const Value> values,
                                            bool check = true, std::size_t* failedAt = nullptr);

  // ---- Values needing session storage ----------------------------------------
  Value string(std::string_view text);
  Value binary(std::string_view hexDigits);
  Value enumeration(std::string_view item);
  // The session keeps the text and the typed value while the value, or a
  // copy of it, is held in an instance or aggregate of the store; the
  // deletion of a model may free those nothing holds any more.
  Value typed(const DefinedType* type, Value value);

  // ---- Dictionary ---------------------------------------------------------------
  // The "sdai_dictionary_schema" instances describing the known schemas live
  // in a hidden model that no repository lookup and no schema instance
  // lists. Built on first use; 0 when that schema is not known.
  SdaiModel dictionaryModel();
  SdaiInstance schemaDefinition(const Schema* schema);
  SdaiInstance entityDefinition(const EntityDef* entity);

  // ---- Footprint ---------------------------------------------------------------
  // What the store holds, for benchmarks and tests that follow memory over a
  // long session. Records count what their tables hold (live ones, and dead
  // ones until every record of their chunk is dead and the chunk is freed).
  struct Footprint {
    std::size_t models = 0;  // model records, the hidden dictionary's included
    std::size_t instanceRecords = 0;
    std::size_t aggregateRecords = 0;
    std::size_t iteratorRecords = 0;
    std::size_t slotCells = 0;    // instances' value cells in the models' slabs
    std::size_t memberCells = 0;  // aggregate members' cells, used or free
    std::size_t textBytes = 0;    // in the blocks of the session's texts
    std::size_t typedValues = 0;  // room in the blocks of its typed values
    // Objects that can still be made of the kind nearest its limit (what
    // is alive counts, not what was made): at 0 a creation fails.
    std::size_t handlesLeft = 0;
  };
  Footprint footprint() const;

  // sdaiSS_FULL when the latest creation failed for want of room (see
  // limitNumbers); sdaiNO_ERR otherwise.
  SdaiErrorCode creationError() const;
  // At most `numbers - 1` objects of each kind alive at once (iterators
  // also at most 2^20 - 1), from now on; for tests of a full session. The
  // default is 2^27.
  void limitNumbers(std::size_t numbers);

  // The implementation, shared with the contract operations.
  struct Impl;
  Impl& impl() { return *m_impl; }

private:
  std::unique_ptr<Impl> m_impl;
};

// The process's session, on which the contract operations act; null before
// startSession.
Session* currentSession();
// Starts a new session (ending any previous one) knowing the built-in
// schemas first, then `extra` in order.
Session& startSession(std::vector<std::unique_ptr<Schema>> extra = {});
// Starts a session knowing only the given schemas (tests build them by hand).
Session& startSessionWithSchemas(std::vector<std::unique_ptr<Schema>> schemas);
void endSession();
// Ends the session for a program about to exit: its memory is left to the
// operating system, which takes it back at once, rather than freed record by
// record. It stays reachable, so leak checkers do not count it.
void abandonSessionAtExit();

}  // namespace rt
