// sdai.h - the SDAI runtime operations that both programs call.
//
// Handles are 32-bit signed integers; 0 means "none" and is what a failed
// creation returns. Reading an attribute or inverse gives the same aggregate
// handle every time while the instance lives. A deleted object's handle
// stays refused: its number serves again only once the fresh ones run out,
// or for an iterator, with a new generation in the handle. Every operation accepts 0 or stale handles: it then
// changes nothing and returns an error code (or 0 for a handle result).
// Entity and attribute names match without regard to case.
//
// Values travel with an SdaiPrimitiveType code. Integers, booleans, instance
// handles and aggregate handles use the SdaiInteger overloads; texts use the
// const char* overloads. A get leaves the caller's out-slot untouched when
// the value is unset or of another kind.
//
// Texts are UTF-8. A put (or a look-up such as sdaiIsMember) of text that is
// not valid UTF-8 takes each byte outside a valid sequence as a Latin-1
// character (E9 is é), as a program on an 8-bit code page passes it; a get
// then returns the converted text, which is what the exported and re-read
// model holds. An enumeration item put in any letter case is kept and read
// as the schema spells it; a text that is no item is refused (sdaiVT_NVLD).
// A binary is put as an exchange file writes it: the count of unused leading
// bits (0 to 3), then hex digits, kept in upper case; any other text is
// refused (sdaiVT_NVLD).
#pragma once

#include <cstddef>
#include <cstdint>

using SdaiInteger = std::int32_t;
using SdaiBoolean = std::int32_t;  // 0 or 1
using SdaiSession = SdaiInteger;
using SdaiRepository = SdaiInteger;
using SdaiModel = SdaiInteger;
using SdaiSchemaInstance = SdaiInteger;
using SdaiInstance = SdaiInteger;
using SdaiAggr = SdaiInteger;
using SdaiIterator = SdaiInteger;
using SdaiNPL = SdaiInteger;  // a non-persistent list; also usable as an SdaiAggr
using SdaiString = const char*;

// Type codes of the typed operations.
enum SdaiPrimitiveType : SdaiInteger {
  sdaiAGGR = 1,            // aggregate handle (reads only)
  sdaiBOOLEAN = 3,         // 0 or 1
  sdaiINSTANCE = 5,        // entity instance handle
  sdaiINTEGER = 6,         // 32-bit integer (also a list handle kept in a list)
  // Text: puts copy it, gets yield a pointer the runtime keeps while an
  // attribute or aggregate holds the value (a deleted model's may go).
  sdaiSTRING = 10,
  sdaiSTRING_POINTER = 512 // text read as a pointer to text the runtime keeps
};

// Result codes. 0 is success.
enum SdaiErrorCode : SdaiInteger {
  sdaiNO_ERR = 0,
  sdaiSS_NOPN = 10,   // no open session
  sdaiSS_FULL = 11,   // the session holds as many objects of that kind as it can at once
  sdaiRP_NEXS = 20,   // repository does not exist
  sdaiMO_NEXS = 40,   // model does not exist
  sdaiMO_DUP = 41,    // a model of that name exists
  sdaiSI_NEXS = 60,   // schema instance does not exist
  sdaiSI_DUP = 61,    // a schema instance of that name exists
  sdaiSC_NEXS = 70,   // schema not known
  sdaiED_NDEF = 90,   // entity not defined in the schema
  sdaiED_NVLD = 91,   // entity cannot be instantiated
  sdaiAT_NDEF = 100,  // attribute not defined for the entity
  sdaiAT_NSET = 110,  // attribute value unset
  sdaiIN_NEXS = 120,  // instance does not exist
  sdaiAI_NEXS = 130,  // aggregate does not exist
  sdaiIR_NEXS = 140,  // iterator does not exist
  sdaiIR_NSET = 141,  // iterator not on a member
  sdaiIX_NVLD = 150,  // index out of range
  sdaiOP_NVLD = 160,  // operation not valid for this aggregate kind
  sdaiVT_NVLD = 170,  // value of the wrong type
  sdaiVA_NVLD = 171,  // value violates the aggregate's rules (e.g. duplicate in a set)
  sdaiTY_NVLD = 180   // type code not valid here
};

// ---- Repository, models, schema instances --------------------------------

SdaiRepository sdaiOpenRepositoryBN(SdaiSession session, SdaiString repositoryName);
SdaiModel sdaiCreateModelBN(SdaiRepository repository, SdaiString modelName, SdaiString schemaName);
// How many changes the model has seen: every creation and removal of one of
// its instances and every value put into one of them or into their
// aggregates. Two equal counts mean nothing changed in between; 0 for a
// handle that is not a model.
SdaiInteger sdaipiGetModelChangeCount(SdaiModel model);
SdaiSchemaInstance sdaiCreateSchemaInstanceBN(SdaiString name, SdaiString schemaName,
                                              SdaiRepository repository);
SdaiErrorCode sdaiAddModel(SdaiSchemaInstance schemaInstance, SdaiModel model);
// Deletes the model with every instance in it: it leaves every schema
// instance, its name is free again, and attributes of other models that
// referred into it read as unset.
SdaiErrorCode sdaiDeleteModel(SdaiModel model);

// Aggregate of the schema_definition instances of every known schema, in the
// order the session learnt them (the four built-in schemas first).
SdaiAggr GetSchemaeList();

// ---- Instances -------------------------------------------------------------

SdaiInstance sdaiCreateInstanceBN(SdaiModel model, SdaiString entityName);
// Deletes the instance: it leaves every extent and aggregate, and attributes
// that referred to it read as unset.
SdaiErrorCode sdaipiRemoveInstance(SdaiInstance instance);
// New instance of `subtypeName` in `model` carrying the given instance's
// attribute values (aggregates copied); the given instance stays. When a
// value does not fit the new entity (its redeclaration narrows the type or
// derives the attribute), the call fails: it returns 0 and creates nothing,
// rather than leave the value behind.
SdaiInstance sdaipiAddSubtypeInstanceBN(SdaiInstance instance, SdaiModel model,
                                        SdaiString subtypeName);

// The entity_definition instance of the instance's type; its "name" is the
// lower-case type name.
SdaiInstance sdaiGetInstanceType(SdaiInstance instance);
// Non-zero when the instance is of the entity or one of its subtypes.
SdaiBoolean sdaiIsKindOfBN(SdaiInstance instance, SdaiString entityName);
SdaiModel sdaiGetInstanceModel(SdaiInstance instance);
// How many live instances the model holds; 0 for a handle that is not a model.
SdaiInteger sdaiGetModelInstanceCount(SdaiModel model);

// ---- Attributes ------------------------------------------------------------
// Puts go to explicit attributes. An attribute the instance's entity
// redeclares as DERIVE takes no value (sdaiAT_NDEF): exchange files write
// '*' there.

SdaiErrorCode sdaiPutAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiInteger value);
SdaiErrorCode sdaiPutAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiString value);
SdaiErrorCode sdaiGetAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiInteger* out);
SdaiErrorCode sdaiGetAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiString* out);
SdaiBoolean sdaiTestAttrBN(SdaiInstance instance, SdaiString attribute);
// New empty aggregate replacing the attribute's value.
SdaiAggr sdaiCreateAggrBN(SdaiInstance instance, SdaiString attribute);

// An inverse attribute reads (code 1) as a live aggregate of the instances
// that refer to this one through the inverted attribute, in the order those
// instances were created, whatever the order of the puts. The writer writes
// instances in creation order and the reader creates them in file order, so
// a re-read model lists the same referrers in the same order. A single-valued
// inverse reads (code 5) as the first of them. Inverses cannot be edited
// (sdaiOP_NVLD).

// The attribute instance called `name` of an entity_definition instance:
// looked up in its "attributes", then in those of its supertypes; 0 if none.
SdaiInstance sdaiGetAttrDefinition(SdaiInstance entityDefinition, SdaiString name);

// Aggregate of every instance of the entity and its subtypes in the model,
// in creation order.
SdaiAggr sdaiGetEntityExtentBN(SdaiModel model, SdaiString entityName);

// ---- Aggregates ------------------------------------------------------------

SdaiInteger sdaiGetMemberCount(SdaiAggr aggregate);
// Arrays keep their positions: removing an instance an array holds leaves
// an unset member (a gap) there, which reads as unset (sdaiAT_NSET) and
// survives an export and re-read.
//
// Sets, and lists and arrays OF UNIQUE, never hold two equal members: every
// operation that would make a repeat refuses it (sdaiVA_NVLD) and changes
// nothing, except sdaiAdd on a set, which leaves the set as it is and
// succeeds. Texts are equal when their UTF-8 bytes are.
//
// 0-based; the out-slot stays untouched past the end.
SdaiErrorCode sdaiGetAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiInteger* out);
SdaiErrorCode sdaiGetAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiString* out);
// Replaces the member at the index (a set or unique list refuses a value
// that another member holds).
SdaiErrorCode sdaiPutAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiInteger value);
SdaiErrorCode sdaiPutAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiString value);
// Lists and arrays only: sdaiOP_NVLD on sets, bags, extents and inverses.
SdaiErrorCode sdaiAppend(SdaiAggr list, SdaiPrimitiveType type, SdaiInteger value);
SdaiErrorCode sdaiAppend(SdaiAggr list, SdaiPrimitiveType type, SdaiString value);
SdaiErrorCode sdaiPrepend(SdaiAggr list, SdaiPrimitiveType type, SdaiInteger value);
SdaiErrorCode sdaiPrepend(SdaiAggr list, SdaiPrimitiveType type, SdaiString value);
// Sets and bags only (sdaiOP_NVLD on lists); a set ignores a value it
// already holds and returns success.
SdaiErrorCode sdaiAdd(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiInteger value);
SdaiErrorCode sdaiAdd(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiString value);
SdaiBoolean sdaiIsMember(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiInteger value);
SdaiBoolean sdaiIsMember(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiString value);
// Removes the first member equal to the value, if there is one. The first
// argument is unused (kept for the callers' calling convention).
SdaiErrorCode RemoveItemFromAggregate(SdaiInteger unused, SdaiAggr aggregate,
                                      SdaiPrimitiveType type, SdaiInteger value);
SdaiErrorCode RemoveItemFromAggregate(SdaiInteger unused, SdaiAggr aggregate,
                                      SdaiPrimitiveType type, SdaiString value);

// ---- Iterators -------------------------------------------------------------
// An iterator over a stored aggregate or an extent stays on its member when
// members before it come or go. When its own member goes it stands on no
// member (reads answer sdaiIR_NSET) and the next sdaiNext reaches the member
// that followed. An iterator over an inverse stands on the referrer it
// reached: it reads that instance while it still refers, sdaiIR_NSET while
// it does not, and sdaiNext goes on to the next referrer in creation order.
// No iterator ever reads another member than the one it stands on.

[[nodiscard]] SdaiIterator sdaiCreateIterator(SdaiAggr aggregate);
SdaiErrorCode sdaiBeginning(SdaiIterator iterator);
// Non-zero when the iterator reached a member.
SdaiBoolean sdaiNext(SdaiIterator iterator);
SdaiErrorCode sdaiGetAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiInteger* out);
SdaiErrorCode sdaiGetAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiString* out);
SdaiErrorCode sdaiPutAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiInteger value);
SdaiErrorCode sdaiPutAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiString value);
// Removes the current member; the next sdaiNext reaches the member after it.
SdaiErrorCode sdaiRemove(SdaiIterator iterator);
SdaiErrorCode sdaiDeleteIterator(SdaiIterator iterator);

// sdaiSS_FULL when the latest operation that creates something (a model,
// schema instance, instance, aggregate, iterator or list, or an inverse or
// extent on its first read) returned 0 because the session had no room for
// it: about 2^27 objects of each kind, 2^20 iterators, alive at once. Else
// sdaiNO_ERR (a creation refused for another reason says so by its 0).
// sdaiSS_NOPN before a session.
SdaiErrorCode sdaipiCreationError();

// ---- Non-persistent lists --------------------------------------------------

// A list of instance handles (code 5) and integers (code 6); its handle works
// with every list operation above, which refuse any other code (sdaiTY_NVLD).
[[nodiscard]] SdaiNPL sdaiCreateNPL();
SdaiErrorCode sdaiDeleteNPL(SdaiNPL list);

// ---- Schemas ----------------------------------------------------------------

// Non-zero when the schema declares or interfaces an entity of that name that
// can be instantiated, so that a model of the schema can hold its instances.
SdaiBoolean sdaipiSchemaHasEntityBN(SdaiString schemaName, SdaiString entityName);

// ---- Values of any kind, for programs bound to a schema at run time ---------
// A script binding reads and puts every value as it stands: its kind with
// its content, whatever the attribute's domain.

enum SdaipiValueKind : SdaiInteger {
  sdaipiUNSET = 0,
  sdaipiINTEGER = 1,      // `integer`
  sdaipiREAL = 2,         // `real`
  sdaipiSTRING = 3,       // `text`, `size` bytes of UTF-8
  sdaipiBINARY = 4,       // `text`: the count of unused leading bits, then hex digits
  sdaipiBOOLEAN = 5,      // `integer` 0 or 1
  sdaipiLOGICAL = 6,      // `integer` 0 false, 1 true, 2 unknown
  sdaipiENUMERATION = 7,  // `text`: the item as the schema spells it
  sdaipiINSTANCE = 8,     // `integer`: the instance handle
  sdaipiAGGREGATE = 9,    // get: `integer`, the aggregate handle; put: `members`
  sdaipiTYPED = 10,       // `text`: the defined type's name; its value below
  sdaipiDERIVED = 11      // get only: an attribute whose value is derived, not stored
};

struct SdaipiValue {
  SdaipiValueKind kind = sdaipiUNSET;
  std::int64_t integer = 0;
  double real = 0;
  const char* text = nullptr;  // kept by the runtime, like a text get's
  std::size_t size = 0;        // of `text`
  // Puts: an aggregate's `count` members, or a typed value's one value.
  const SdaipiValue* members = nullptr;
  std::size_t count = 0;
  // Gets: what sdaipiGetTypedValue reads a typed value's value from.
  const void* typed = nullptr;
};

// The value of an explicit, derived or inverse attribute: unset as
// sdaipiUNSET; an attribute whose value is derived (a DERIVE, or an explicit
// one the instance's entity redeclares as DERIVE) as sdaipiDERIVED; an
// inverse as the aggregate of its referrers, or a single-valued one as the
// first referrer.
SdaiErrorCode sdaipiGetAttrValueBN(SdaiInstance instance, SdaiString attribute, SdaipiValue* out);
// The member at the 0-based index (an array's gap reads as sdaipiUNSET).
SdaiErrorCode sdaipiGetAggrValueByIndex(SdaiAggr aggregate, SdaiInteger index, SdaipiValue* out);
// The value a typed value (sdaipiTYPED) holds.
SdaiErrorCode sdaipiGetTypedValue(const SdaipiValue* typed, SdaipiValue* out);
// Puts a value of any kind into an explicit attribute, checked against its
// domain; all or nothing: on a refusal the attribute keeps what it held. A
// value fits its domain as the typed puts make it fit: an integer a REAL, a
// boolean a LOGICAL, a string an enumeration item or a binary, and a value
// a select's member that takes it. An aggregate is made with its members
// (nested aggregates too); sdaipiUNSET unsets the attribute. A real that is
// not finite is refused (sdaiVT_NVLD): no exchange file can hold it.
SdaiErrorCode sdaipiPutAttrValueBN(SdaiInstance instance, SdaiString attribute, const SdaipiValue* value);

// A complex instance of the given entities combined (as an exchange file
// writes #1=(A()B());); entities that are supertypes of others in the list
// are dropped. 0 when one is unknown to the model's schema or the
// combination cannot be instantiated.
SdaiInstance sdaipiCreateComplexInstanceBN(SdaiModel model, const SdaiString* entityNames,
                                           SdaiInteger count);
// The instance's entity as its schema names it; for a complex instance its
// leaf entities in the order of their names, joined by "+". "" when stale.
const char* sdaipiGetInstanceTypeName(SdaiInstance instance);
// The names of the instance's explicit attributes in the order of its
// exchange-file parameters, one a line; "" when stale.
const char* sdaipiGetInstanceAttrNames(SdaiInstance instance);
// The model's live instances in creation order: the instance at the 0-based
// index (0 past the end), and the index of an instance (-1 when it is not
// one of the model's). A write numbers them #1, #2, ... in this order.
SdaiInstance sdaipiGetModelInstanceByIndex(SdaiModel model, SdaiInteger index);
SdaiInteger sdaipiGetModelInstanceIndex(SdaiModel model, SdaiInstance instance);

// ---- The dictionary's types and domains --------------------------------------
// The dictionary model (the model of GetSchemaeList's members) also holds a
// defined_type instance, with its name and parent_schema, per defined type
// of every known schema.
// The EXPRESS text of a dictionary instance's type: an explicit or derived
// attribute's domain ("LIST [1:3] OF length_measure"), an inverse's
// ("SET [0:?] OF item FOR owner"), a defined type's underlying type
// ("ENUMERATION OF (a, b)"); "" for any other instance.
const char* sdaipiGetDomainText(SdaiInstance definition);
