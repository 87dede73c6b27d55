// stepsdai_module.cpp - the Python module "stepsdai": exchange files of any
// schema read, changed and written through the runtime's contract alone,
// bound late (every entity and attribute looked up by name at run time).
//
// One toolkit session serves the process; models, instances and dictionary
// objects are handles into it, so a handle gone stale (a closed model, a
// removed instance) raises stepsdai.Error instead of reaching freed memory.
// Every runtime call runs with the interpreter lock held: the runtime is
// not made for several threads at once.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "contract/sdai.h"
#include "contract/step_toolkit.h"
#include "python/diagnostic_text.h"
#include "support/files.h"
#include "support/output_file.h"

namespace py = pybind11;

namespace {

// ---- Errors ------------------------------------------------------------------

// The module's classes and markers, kept for the life of the process (never
// released: the interpreter may be gone when static objects are destroyed).
py::handle g_errorClass;         // stepsdai.Error
py::handle g_invalidValueClass;  // stepsdai.InvalidValue

[[noreturn]] void raise(const py::handle& cls, const std::string& text) {
  const stepsdai::DiagnosticPlace place = stepsdai::firstPlace(text);
  py::object error = cls(text);
  error.attr("message") = text;
  if (!place.file.empty()) error.attr("file") = place.file;
  if (place.line) error.attr("line") = place.line;
  if (place.column) error.attr("column") = place.column;
  // error_already_set takes over the Python error that is pending when it is constructed, so the
  // error has to be set first.
  PyErr_SetObject(cls.ptr(), error.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raiseError(const std::string& text) { raise(g_errorClass, text); }

// Phrases that callers put after the name of the instance and attribute, so they start in lower
// case and have no full stop. A code without a phrase of its own gets the general one.
const char* errorText(SdaiErrorCode code) {
  switch (code) {
    case sdaiAT_NDEF: return "no such attribute that takes a value";
    case sdaiIN_NEXS: return "an instance that no longer exists";
    case sdaiAI_NEXS: return "an aggregate that no longer exists or is held elsewhere";
    case sdaiVT_NVLD: return "a value the attribute's domain does not admit";
    case sdaiVA_NVLD: return "a value the aggregate's rules refuse (a repeated member)";
    case sdaiIX_NVLD: return "an index out of range";
    case sdaiOP_NVLD: return "an operation this aggregate does not allow";
    case sdaiMO_NEXS: return "a model that no longer exists";
    case sdaiSS_FULL: return "the session holds as many objects of that kind as it can at once";
    default: return "refused by the runtime";
  }
}

// ---- The session -------------------------------------------------------------

SdaiSession g_session = 0;
// Opened together with the session and 0 before that. openFile reads into it and Model::write
// makes its schema instances in it.
SdaiRepository g_repository = 0;
// Canonical, so that "a/../x.exp" and "x.exp" count as one file and the schema is loaded once.
std::set<std::string> g_schemaFiles;  // canonical paths of the schema files loaded

// Starts the session on first need; later calls return at once. After a failed start g_session is
// still 0, so the next call tries again. A function that may be the first one called from Python
// has to go through here before it uses the runtime.
void ensureSession() {
  if (g_session) return;
  STEPSetWorkPath("");
  g_session = STEPStart();
  if (!g_session) raiseError(std::string("no session could be started: ") + STEPLastError());
  g_repository = sdaiOpenRepositoryBN(g_session, "sdai00.rp");
}

// os.fspath lets callers pass pathlib objects as well as strings, and raises TypeError for an
// object that is no path.
std::string pathText(const py::handle& path) {
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

void loadSchemaFile(const std::string& path) {
  ensureSession();
  std::error_code ec;
  // The error_code overload does not throw on a file system error; the path as given then serves
  // as the key.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  const std::string key = ec ? path : canonical.string();
  if (g_schemaFiles.count(key)) return;
  if (!STEPLoadSchemaFile(path.c_str())) raiseError(STEPLastError());
  // Noted only after a successful load, so that a file which failed can be corrected and loaded
  // again.
  g_schemaFiles.insert(key);
}

// ---- Values ------------------------------------------------------------------

struct Instance {
  // Only a handle: copying or dropping the Python object does not touch the instance, which
  // belongs to its model. Whether it still exists is found out at each use.
  SdaiInstance handle = 0;
};

// Holds the value as a Python object; it is converted only when it is put into an attribute, so a
// wrong value is reported there and not when the Typed is made.
struct Typed {
  std::string type;
  py::object value;
};

// The text goes to the runtime as it stands. Case does not matter when two are compared, but the
// digits keep the case they were given in.
struct Binary {
  std::string digits;  // the count of unused leading bits, then hex digits
};

struct Unknown {};  // LOGICAL's third value
struct Derived {};  // an attribute whose value is derived, not stored

// One object of each kind serves the whole process, and both conversions recognise it by identity.
// Python code cannot make another, because neither class is bound with a constructor.
py::handle g_unknown, g_derived;

// Decodes by size and not up to a terminator, so a NUL inside the text survives; a null pointer
// becomes an empty string. Text with escaped bytes can be read this way, but ValueBuilder's strict
// encoding refuses to put it back.
py::str textOf(const char* text, std::size_t size) {
  // The runtime's texts are UTF-8; surrogateescape keeps any byte that is not.
  PyObject* s = PyUnicode_DecodeUTF8(text ? text : "", static_cast<Py_ssize_t>(text ? size : 0), "surrogateescape");
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// Declared ahead because toPython and aggregateMembers call each other. The default depth belongs
// here, since a default argument may be given only once.
py::object toPython(const SdaipiValue& v, int depth = 0);

// Builds a tuple, a snapshot that cannot be changed in place. To change an aggregate, a whole new
// list or tuple is put into the attribute.
py::tuple aggregateMembers(SdaiAggr aggregate, int depth) {
  const SdaiInteger count = sdaiGetMemberCount(aggregate);
  py::tuple members(count);
  for (SdaiInteger i = 0; i < count; ++i) {
    SdaipiValue member;
    (void)sdaipiGetAggrValueByIndex(aggregate, i, &member);
    members[static_cast<std::size_t>(i)] = toPython(member, depth + 1);
  }
  return members;
}

py::object toPython(const SdaipiValue& v, int depth) {
  // The outermost value has depth 0, so depth 64 still passes and 65 raises. This bounds the
  // recursion on the C++ stack; build() keeps the same limit in the other direction.
  if (depth > 64) raiseError("a value nested more than 64 deep");
  switch (v.kind) {
    case sdaipiUNSET: return py::none();
    case sdaipiINTEGER: return py::int_(v.integer);
    case sdaipiREAL: return py::float_(v.real);
    case sdaipiSTRING:
    case sdaipiENUMERATION: return textOf(v.text, v.size);
    case sdaipiBINARY: return py::cast(Binary{std::string(v.text ? v.text : "", v.text ? v.size : 0)});
    case sdaipiBOOLEAN: return py::bool_(v.integer != 0);
    case sdaipiLOGICAL:
      // 0 is False, 1 is True and 2 is the UNKNOWN marker. The marker is borrowed, which adds a
      // reference for the caller and leaves the one held by the global handle alone.
      return v.integer == 2 ? py::reinterpret_borrow<py::object>(g_unknown) : py::object(py::bool_(v.integer == 1));
    case sdaipiINSTANCE: return py::cast(Instance{static_cast<SdaiInstance>(v.integer)});
    case sdaipiAGGREGATE: return aggregateMembers(static_cast<SdaiAggr>(v.integer), depth);
    case sdaipiTYPED: {
      SdaipiValue inner;
      (void)sdaipiGetTypedValue(&v, &inner);
      // The value inside counts as one level deeper, so a chain of typed values is held by the
      // same depth limit as nested aggregates.
      return py::cast(Typed{std::string(v.text ? v.text : "", v.size), toPython(inner, depth + 1)});
    }
    case sdaipiDERIVED: return py::reinterpret_borrow<py::object>(g_derived);
  }
  // Reached only for a kind that the switch does not list; it reads as None, like an unset value.
  return py::none();
}

// A Python value as the runtime takes it; owns the texts and member lists
// the SdaipiValue points into.
class ValueBuilder {
public:
  // `where` begins every message: "#4 sample.x".
  explicit ValueBuilder(std::string where) : m_where(std::move(where)) {}

  // Turns one Python value into the runtime's form, recursing into lists and typed values. The
  // result points into m_texts and m_members, so the builder has to live until the runtime call is
  // over, as it does in putAttribute. Refusals are raised from here, before the runtime has seen
  // anything.
  SdaipiValue build(const py::handle& value, int depth = 0) {
    if (depth > 64) throwInvalid("a value nested more than 64 deep");
    SdaipiValue v;
    if (value.is_none()) return v;
    // Must come before the test for int: bool is a subclass of int in Python, so True would
    // otherwise be sent as the integer 1.
    if (py::isinstance<py::bool_>(value)) {
      v.kind = sdaipiBOOLEAN;
      v.integer = value.cast<bool>() ? 1 : 0;
    } else if (value.is(g_unknown)) {
      v.kind = sdaipiLOGICAL;
      v.integer = 2;
    } else if (py::isinstance<py::int_>(value)) {
      int overflow = 0;
      // Reports overflow through the flag and sets no Python error, so the message can be our own.
      // 2**63 - 1 passes and 2**63 is refused.
      const long long n = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
      if (overflow) throwInvalid("the integer " + py::repr(value).cast<std::string>() + " does not fit 64 bits");
      v.kind = sdaipiINTEGER;
      v.integer = n;
    } else if (py::isinstance<py::float_>(value)) {
      v.kind = sdaipiREAL;
      v.real = value.cast<double>();
    } else if (py::isinstance<py::str>(value)) {
      // Enumeration values are read as str too, so they also come back through this branch; no
      // separate enumeration kind is sent.
      v.kind = sdaipiSTRING;
      keepText(v, utf8Of(value));
    } else if (py::isinstance<Binary>(value)) {
      v.kind = sdaipiBINARY;
      keepText(v, value.cast<const Binary&>().digits);
    } else if (py::isinstance<Instance>(value)) {
      v.kind = sdaipiINSTANCE;
      v.integer = value.cast<const Instance&>().handle;
    } else if (py::isinstance<Typed>(value)) {
      const Typed& typed = value.cast<const Typed&>();
      v.kind = sdaipiTYPED;
      keepText(v, typed.type);
      // The reference is used after the recursive build(), which may add further vectors to
      // m_members. That works because a deque leaves references to its elements valid when it
      // grows at the end.
      std::vector<SdaipiValue>& inner = m_members.emplace_back(1);
      inner[0] = build(typed.value, depth + 1);
      v.members = inner.data();
      v.count = 1;
    } else if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
      const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
      // Made at full size before it is filled, so data() stays the same. An empty list gives an
      // aggregate with a count of 0, which is not the same as None.
      std::vector<SdaipiValue>& members = m_members.emplace_back(items.size());
      for (std::size_t i = 0; i < items.size(); ++i) members[i] = build(items[i], depth + 1);
      v.kind = sdaipiAGGREGATE;
      v.members = members.data();
      v.count = members.size();
    } else if (value.is(g_derived)) {
      // DERIVED is something a read can return, so copying values from one instance to another can
      // bring it here. It gets a message of its own instead of the type error below.
      throwInvalid("a derived value cannot be put");
    } else {
      // A TypeError and not InvalidValue, because no attribute could take such an object. A dict
      // gives "#4 sample.x: stepsdai cannot put a value of type dict".
      throw py::type_error(m_where + ": stepsdai cannot put a value of type " +
                           py::str(value.get_type().attr("__name__")).cast<std::string>());
    }
    return v;
  }

private:
  [[noreturn]] void throwInvalid(const std::string& text) const { raise(g_invalidValueClass, m_where + ": " + text); }

  std::string utf8Of(const py::handle& text) {
    PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "strict");
    if (!bytes) {
      // The encoding error is still pending in the interpreter; it is cleared so that InvalidValue
      // takes its place.
      PyErr_Clear();
      throwInvalid("a string that cannot be written as UTF-8 (a lone surrogate)");
    }
    // Copied with its length, so a NUL inside is kept, and copied before the bytes object that
    // owns the buffer is released.
    std::string out(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return out;
  }

  // The pointer is taken from the copy inside the deque. The parameter itself is gone when this
  // function returns, so its buffer must not be used.
  void keepText(SdaipiValue& v, std::string text) {
    const std::string& kept = m_texts.emplace_back(std::move(text));
    v.text = kept.c_str();
    v.size = kept.size();
  }

  std::string m_where;
  // Deques and not vectors: a growing vector would move its strings, and the text of a short
  // string may lie inside the string object itself, so pointers already handed out would dangle.
  std::deque<std::string> m_texts;
  std::deque<std::vector<SdaipiValue>> m_members;
};

// ---- Instances ---------------------------------------------------------------

SdaiModel modelOf(const Instance& instance) {
  // A model of 0 is how the module recognises a handle that no longer leads to an instance, either
  // removed or gone with its closed model.
  const SdaiModel model = sdaiGetInstanceModel(instance.handle);
  if (!model) raiseError("the instance no longer exists");
  return model;
}

// The instance's number #N: its place in its model's creation order, which
// is the number a write gives it.
SdaiInteger numberOf(const Instance& instance) {
  // The runtime counts from 0 and #N from 1, so index 3 is #4; Model::byNumber does the reverse.
  // An instance without an index gives 0. The number is worked out at each call and not stored.
  const SdaiInteger index = sdaipiGetModelInstanceIndex(modelOf(instance), instance.handle);
  return index < 0 ? 0 : index + 1;
}

// Gives, for example, "#4 sample". It raises Error when the instance is gone, because numberOf
// asks for its model, so code that handles missing instances has to test for them first.
std::string describe(const Instance& instance) {
  return "#" + std::to_string(numberOf(instance)) + " " + sdaipiGetInstanceTypeName(instance.handle);
}

// Reads one attribute by name. forGetattr chooses the exception for an unknown name:
// AttributeError for dotted access, KeyError for access by item.
py::object getAttribute(const Instance& instance, const std::string& name, bool forGetattr) {
  SdaipiValue v;
  const SdaiErrorCode err = sdaipiGetAttrValueBN(instance.handle, name.c_str(), &v);
  if (err == sdaiAT_NDEF) {
    const std::string text = describe(instance) + " has no attribute '" + name + "'";
    if (forGetattr) throw py::attribute_error(text);
    throw py::key_error(text);
  }
  // A missing instance gets a fixed message, because describe() would itself raise for it.
  if (err != sdaiNO_ERR) raiseError((err == sdaiIN_NEXS ? std::string("the instance no longer exists")
                                                        : describe(instance) + "." + name + ": " + errorText(err)));
  return toPython(v);
}

// Instance attribute reads, the module's hottest path, as the type's own
// attribute slot: an EXPRESS attribute first, then the Python names of the
// class (a name starting with '_' the other way round). No C++ exception on
// the way: a missing attribute is an AttributeError set directly.
PyObject* instanceGetAttribute(PyObject* self, PyObject* name) {
  Py_ssize_t size = 0;
  const char* text = PyUnicode_Check(name) ? PyUnicode_AsUTF8AndSize(name, &size) : nullptr;
  // These names go straight to Python's own lookup: those starting with '_', such as __class__,
  // and those that cannot be passed as a C string. The lengths differ when the name holds a NUL,
  // at which the runtime would cut it short.
  if (!text || text[0] == '_' || std::strlen(text) != static_cast<std::size_t>(size))
    return PyObject_GenericGetAttr(self, name);
  try {
    const Instance& instance = py::handle(self).cast<const Instance&>();
    SdaipiValue v;
    const SdaiErrorCode err = sdaipiGetAttrValueBN(instance.handle, text, &v);
    if (err == sdaiAT_NDEF) {
      // Only now are the class's own names tried, so an EXPRESS attribute called "type" or
      // "number" hides the property of that name. When this fails too, its error is replaced by
      // one that names the instance.
      if (PyObject* own = PyObject_GenericGetAttr(self, name)) return own;
      PyErr_Clear();
      PyErr_SetString(PyExc_AttributeError, (describe(instance) + " has no attribute '" + text + "'").c_str());
      return nullptr;
    }
    // The slow path, taken only on an error: getAttribute asks again and throws with the full
    // message, which the handlers below turn into a Python error.
    if (err != sdaiNO_ERR) (void)getAttribute(instance, text, true);  // raises with the message
    // release() hands the new reference to the interpreter, which expects to own what this slot
    // returns.
    return toPython(v).release().ptr();
  } catch (py::error_already_set& error) {
    // The interpreter calls this function from C, so no C++ exception may leave it. Each handler
    // leaves a Python error pending and the function then returns null. The std::exception handler
    // has to be last, since the other two types derive from it.
    error.restore();
  } catch (const py::builtin_exception& error) {
    error.set_error();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
  return nullptr;
}

// The EXPRESS text of the domain of the instance's attribute, for messages.
std::string domainOf(const Instance& instance, const std::string& name) {
  const SdaiInstance entity = sdaiGetInstanceType(instance.handle);
  const SdaiInstance attribute = entity ? sdaiGetAttrDefinition(entity, name.c_str()) : 0;
  // An empty text when the definition cannot be found; putAttribute then leaves the domain out of
  // its message.
  return attribute ? sdaipiGetDomainText(attribute) : "";
}

// Converts the value, puts it, and on a refusal works out which message fits. An instance that is
// already gone raises in describe(), before the value is looked at.
void putAttribute(const Instance& instance, const std::string& name, const py::handle& value) {
  ValueBuilder builder(describe(instance) + "." + name);
  const SdaipiValue v = builder.build(value);
  const SdaiErrorCode err = sdaipiPutAttrValueBN(instance.handle, name.c_str(), &v);
  if (err == sdaiNO_ERR) return;
  // The code can also mean an instance inside the value that no longer exists. Only when the
  // target itself has no model is the target reported; otherwise the general message at the end is
  // used.
  if (err == sdaiIN_NEXS && !sdaiGetInstanceModel(instance.handle)) raiseError("the instance no longer exists");
  if (err == sdaiAT_NDEF) {
    SdaipiValue current;
    // The same code covers an unknown name and an attribute that takes no value. A read tells them
    // apart: if it succeeds the attribute exists, so InvalidValue is raised; if not,
    // AttributeError.
    const bool known = sdaipiGetAttrValueBN(instance.handle, name.c_str(), &current) == sdaiNO_ERR;
    const std::string text = describe(instance) + (known ? ": the attribute '" + name + "' takes no value (derived or inverse)"
                                                         : " has no attribute '" + name + "'");
    if (known) raise(g_invalidValueClass, text);
    throw py::attribute_error(text);
  }
  std::string text = describe(instance) + "." + name + ": " + errorText(err);
  if (const std::string domain = domainOf(instance, name); !domain.empty()) text += " (" + domain + ")";
  // The parts add up to a message such as "#4 sample.x: a value the attribute's domain does not
  // admit (REAL): 'abc'".
  raise(g_invalidValueClass, text + ": " + py::repr(value).cast<std::string>());
}

// ---- Dictionary --------------------------------------------------------------

struct Entity {
  // This and the three structs after it hold the same thing, a handle to a dictionary instance.
  // They are separate types so that each is bound to a Python class of its own.
  SdaiInstance definition = 0;
};
struct Attribute {
  SdaiInstance definition = 0;
};
struct DefinedType {
  SdaiInstance definition = 0;
};
struct Schema {
  SdaiInstance definition = 0;
};

// Copies the text at once, so the result does not depend on the runtime's buffer. No text gives an
// empty string.
std::string textAttribute(SdaiInstance instance, const char* name) {
  SdaiString text = nullptr;
  (void)sdaiGetAttrBN(instance, name, sdaiSTRING, &text);
  return text ? text : "";
}

// Reads whatever fits an integer: flags, aggregate handles and instance handles, as type says. It
// starts from 0, which callers take as false or as no object.
SdaiInteger integerAttribute(SdaiInstance instance, const char* name, SdaiPrimitiveType type) {
  SdaiInteger value = 0;
  (void)sdaiGetAttrBN(instance, name, type, &value);
  return value;
}

// Follows an aggregate attribute of a dictionary instance and keeps its order. Members that yield
// no handle are left out, so callers need not test for 0.
std::vector<SdaiInstance> instanceList(SdaiInstance instance, const char* name) {
  std::vector<SdaiInstance> out;
  const SdaiAggr list = integerAttribute(instance, name, sdaiAGGR);
  for (SdaiInteger i = 0, n = sdaiGetMemberCount(list); i < n; ++i) {
    SdaiInstance member = 0;
    (void)sdaiGetAggrByIndex(list, i, sdaiINSTANCE, &member);
    if (member) out.push_back(member);
  }
  return out;
}

// Changes ASCII letters only and does not depend on the locale, which suits EXPRESS names: they
// are ASCII and their case does not matter.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

Schema findSchema(const std::string& name) {
  ensureSession();
  const SdaiAggr schemas = GetSchemaeList();
  for (SdaiInteger i = 0, n = sdaiGetMemberCount(schemas); i < n; ++i) {
    SdaiInstance definition = 0;
    (void)sdaiGetAggrByIndex(schemas, i, sdaiINSTANCE, &definition);
    // Both sides are lowered, so the name may be given in any case.
    if (lower(textAttribute(definition, "name")) == lower(name)) return Schema{definition};
  }
  throw py::key_error("no schema '" + name + "' is known");
}

// The dictionary instances of one entity of `kind` whose parent_schema is the schema.
std::vector<SdaiInstance> schemaMembers(const Schema& schema, const char* kind) {
  std::vector<SdaiInstance> out;
  // The dictionary is itself held in a model: the schema's definition is an instance there, and
  // the entity and type definitions are found as extents of that same model.
  const SdaiAggr extent = sdaiGetEntityExtentBN(sdaiGetInstanceModel(schema.definition), kind);
  for (SdaiInteger i = 0, n = sdaiGetMemberCount(extent); i < n; ++i) {
    SdaiInstance member = 0;
    (void)sdaiGetAggrByIndex(extent, i, sdaiINSTANCE, &member);
    // An extent is not limited to one schema; without this test the definitions of other schemas
    // in the same model would be mixed in.
    if (member && integerAttribute(member, "parent_schema", sdaiINSTANCE) == schema.definition &&
        (std::string(kind) != "named_type" || !sdaiIsKindOfBN(member, "entity_definition")))
      out.push_back(member);
  }
  return out;
}

// Builds a new dict at each call, so changing the returned dict does not change the dictionary.
// Code that looks up many names does better to keep the result.
py::dict entitiesOf(const Schema& schema) {
  py::dict out;
  for (SdaiInstance e : schemaMembers(schema, "entity_definition")) out[py::str(textAttribute(e, "name"))] = Entity{e};
  return out;
}

py::dict typesOf(const Schema& schema) {
  py::dict out;
  for (SdaiInstance t : schemaMembers(schema, "defined_type")) out[py::str(textAttribute(t, "name"))] = DefinedType{t};
  return out;
}

// Only the name asked for is lowered. The lookup therefore relies on the dictionary holding entity
// names in lower case.
Entity entityNamed(const Schema& schema, const std::string& name) {
  for (SdaiInstance e : schemaMembers(schema, "entity_definition"))
    if (textAttribute(e, "name") == lower(name)) return Entity{e};
  throw py::key_error("schema " + textAttribute(schema.definition, "name") + " has no entity '" + name + "'");
}

// ---- Models ------------------------------------------------------------------

class Model;

// The instances of a model, or those of one entity and its subtypes, in
// creation order.
struct InstanceList {
  // A live view and not a copy: size() and at() ask the runtime each time, so instances created
  // later show up in a list made earlier.
  SdaiModel model = 0;
  SdaiAggr extent = 0;  // 0: every instance of the model

  SdaiInteger size() const { return extent ? sdaiGetMemberCount(extent) : sdaiGetModelInstanceCount(model); }
  SdaiInstance at(SdaiInteger index) const {
    // Both ways of reading count from 0; the extent decides which runtime call is used.
    if (!extent) return sdaipiGetModelInstanceByIndex(model, index);
    SdaiInstance instance = 0;
    (void)sdaiGetAggrByIndex(extent, index, sdaiINSTANCE, &instance);
    return instance;
  }
};

// Keeps its own copy of the two handles, so it does not depend on the InstanceList object it was
// made from.
struct InstanceIterator {
  InstanceList list;
  SdaiInteger next = 0;
};

// A handle to a model in the session, with the path and warnings of its read. It has no destructor
// that deletes the model: the model stays in the session until close() is called or a with block
// ends, so instances can outlive this Python object.
class Model {
public:
  Model(SdaiModel handle, std::string path, std::vector<std::string> warnings)
      : m_handle(handle), m_path(std::move(path)), m_warnings(std::move(warnings)) {}

  // The gate for operations on the model. The handle is 0 after close(); an empty schema name
  // shows that the runtime no longer knows the model, for instance when it was closed through
  // another copy.
  SdaiModel live() const {
    if (!m_handle || STEPGetModelSchemaName(m_handle)[0] == '\0') raiseError("the model is closed");
    return m_handle;
  }
  SdaiModel handle() const { return m_handle; }
  const std::string& path() const { return m_path; }
  const std::vector<std::string>& warnings() const { return m_warnings; }
  std::string schemaName() const { return STEPGetModelSchemaName(live()); }

  InstanceList instances(const std::optional<std::string>& entity) const {
    const SdaiModel model = live();
    if (!entity) return InstanceList{model, 0};
    const SdaiAggr extent = sdaiGetEntityExtentBN(model, entity->c_str());
    // An extent of 0 has two causes, which the creation error tells apart. Either way it must not
    // reach InstanceList, where 0 stands for every instance of the model.
    if (!extent && sdaipiCreationError() == sdaiSS_FULL)
      raiseError("the instances of '" + *entity + "' cannot be listed: " + errorText(sdaiSS_FULL));
    if (!extent) throw py::key_error("schema " + schemaName() + " has no entity '" + *entity + "'");
    return InstanceList{model, extent};
  }

  // Takes "#12", "12" or 12. Text that is no number, and a number without an instance, both raise
  // KeyError; a key of another type raises TypeError.
  Instance byNumber(const py::handle& key) const {
    SdaiInteger number = 0;
    if (py::isinstance<py::str>(key)) {
      std::string text = key.cast<std::string>();
      if (!text.empty() && text[0] == '#') text.erase(0, 1);
      try {
        std::size_t used = 0;
        const long long n = std::stoll(text, &used);
        // used must cover the whole text: "12a" parses as 12 with used = 2 of 3 and is refused.
        // The throw lands in the handler below, which also catches what stoll throws for no number
        // or one that is too large.
        if (used != text.size() || n < 1 || n > INT32_MAX) throw std::invalid_argument(text);
        number = static_cast<SdaiInteger>(n);
      } catch (const std::exception&) {
        throw py::key_error("'" + key.cast<std::string>() + "' is no instance number (#N)");
      }
    } else if (py::isinstance<py::int_>(key) && !py::isinstance<py::bool_>(key)) {
      const long long n = key.cast<long long>();
      // An integer out of range becomes 0, which is no instance's number, and so ends in the
      // KeyError below. bool was kept out above, since True would otherwise pass as 1.
      number = n >= 1 && n <= INT32_MAX ? static_cast<SdaiInteger>(n) : 0;
    } else {
      throw py::type_error("an instance number is '#N' or an int");
    }
    const SdaiInstance instance = number ? sdaipiGetModelInstanceByIndex(live(), number - 1) : 0;
    if (!instance) throw py::key_error("no instance #" + py::str(key).cast<std::string>() + " in the model");
    return Instance{instance};
  }

  // Makes an instance from one entity name, or a complex one from a list of names, and then puts
  // the keyword values one after another through putAttribute.
  Instance create(const py::handle& entity, const py::kwargs& attributes) {
    const SdaiModel model = live();
    SdaiInstance instance = 0;
    std::string named;
    if (py::isinstance<py::str>(entity)) {
      named = entity.cast<std::string>();
      instance = sdaiCreateInstanceBN(model, named.c_str());
    } else {
      const auto names = entity.cast<std::vector<std::string>>();
      // The pointers lead into the strings of names, which is not changed and lives until the
      // runtime call is over. named joins the same names as "a+b" for the messages.
      std::vector<SdaiString> pointers;
      for (const std::string& name : names) {
        pointers.push_back(name.c_str());
        named += (named.empty() ? "" : "+") + name;
      }
      instance = sdaipiCreateComplexInstanceBN(model, pointers.data(), static_cast<SdaiInteger>(pointers.size()));
    }
    // Asked first, because a full session also yields no instance and would otherwise be reported
    // as a fault of the entity name.
    if (!instance && sdaipiCreationError() == sdaiSS_FULL)
      raiseError("'" + named + "' cannot be created: " + errorText(sdaiSS_FULL));
    if (!instance)
      raise(g_invalidValueClass, "schema " + schemaName() + " cannot instantiate '" + named +
                                     "' (unknown, abstract, or not a valid combination)");
    // All or nothing: a refused value leaves no half-made instance behind.
    try {
      for (const auto& [name, value] : attributes) putAttribute(Instance{instance}, py::str(name).cast<std::string>(), value);
    } catch (...) {
      (void)sdaipiRemoveInstance(instance);
      // Rethrown unchanged, so the caller sees the refusal of the value that failed.
      throw;
    }
    return Instance{instance};
  }

  void remove(const Instance& instance) {
    // A removed instance has model 0, which cannot equal a live model, so removing it twice raises
    // too. live() raises first when the model itself is closed.
    if (sdaiGetInstanceModel(instance.handle) != live()) raiseError("the instance is not one of this model's");
    (void)sdaipiRemoveInstance(instance.handle);
  }

  // Writing needs a schema instance that holds the model. It is made at the first write, kept, and
  // used again by later ones.
  void write(const std::string& path) {
    const SdaiModel model = live();
    if (!m_schemaInstance) {
      // The model's handle makes the name distinct among the models of the session: model 7 gets
      // "stepsdai_7".
      const std::string name = "stepsdai_" + std::to_string(model);
      m_schemaInstance = sdaiCreateSchemaInstanceBN(name.c_str(), schemaName().c_str(), g_repository);
      if (!m_schemaInstance || sdaiAddModel(m_schemaInstance, model) != sdaiNO_ERR) {
        // Forgotten on failure, so that a later write does not use a schema instance the model was
        // not added to.
        m_schemaInstance = 0;
        raiseError(path + ": error: the model could not be prepared for writing");
      }
    }
    // The writer of every program refuses every file the process has read,
    // except the one the model came from: a model is saved over its file as
    // a document is.
    const support::InputReplacement ownFile(m_path);
    // ownFile has to be alive during this call; it is destroyed when the function returns, on
    // success and on error alike.
    if (!STEPGenXF(path.c_str(), m_schemaInstance)) raiseError(STEPLastError());
  }

  void close() {
    // The schema name is tested so that a model already gone is not deleted again. Calling close()
    // twice is therefore harmless, as when a with block ends after an explicit close.
    if (m_handle && STEPGetModelSchemaName(m_handle)[0] != '\0') (void)sdaiDeleteModel(m_handle);
    m_handle = 0;
  }

private:
  SdaiModel m_handle = 0;
  std::string m_path;
  std::vector<std::string> m_warnings;
  SdaiSchemaInstance m_schemaInstance = 0;
};

// Loads the named schemas before reading, because the file's instances are read against their
// schema. The result is a Model around the handle that ReadXF returns.
Model openFile(const py::handle& pathObject, const std::vector<py::object>& schemas) {
  const std::string path = pathText(pathObject);
  ensureSession();
  for (const py::object& schema : schemas) loadSchemaFile(pathText(schema));
  SdaiTextFile* file = STEPOpenFile(path.c_str());
  if (!file) raiseError(STEPLastError());
  XFImage* image = CreateXFI(file, nullptr, 0);
  image->SetRepository(g_repository);
  const SdaiModel model = image->ReadXF();
  // Freed before the result is tested, so that the image is released on both paths.
  DeleteXFI(image);
  if (!model) raiseError(STEPLastError());
  std::vector<std::string> warnings;
  // Split into lines and copied into the Model, so that they stay with it when other files are
  // read later. Empty lines are dropped.
  std::istringstream lines(STEPLastWarnings());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) warnings.push_back(line);
  return Model(model, path, std::move(warnings));
}

}  // namespace

// Runs when the module is imported. It makes the exception classes and the two markers, which the
// functions above reach through the global handles, and then binds the types. The session is not
// started here; ensureSession does that at the first call that needs it.
PYBIND11_MODULE(stepsdai, m) {
  support::startRun();  // the files the process reads are inputs no write may replace
  m.doc() = "Exchange files (ISO 10303-21) of any schema: read, changed and written through the SDAI runtime";

  // The two exception classes, made without running Python code at import.
  // A raised one carries `message`, `file`, `line` and `column` (None where
  // the runtime gives no place).
  py::dict defaults;
  // These become attributes of the class, so that reading error.line works on any raised error.
  // raise() sets values on the single exception object, which hides them.
  for (const char* name : {"message", "file", "line", "column"}) defaults[name] = py::none();
  g_errorClass = PyErr_NewExceptionWithDoc(
      "stepsdai.Error",
      "A file the toolkit refused, or a request the runtime refused: `file`, `line` and `column` name the place "
      "where the runtime gives one.",
      PyExc_Exception, defaults.ptr());
  // With two bases a refused value is caught by "except stepsdai.Error" as well as by a plain
  // "except ValueError".
  py::tuple invalidBases = py::make_tuple(g_errorClass, py::handle(PyExc_ValueError));
  g_invalidValueClass = PyErr_NewExceptionWithDoc("stepsdai.InvalidValue",
                                                  "A value the schema does not admit where it was put.",
                                                  invalidBases.ptr(), nullptr);
  // A null class means that Python already has an error pending, which this exception picks up and
  // passes on to the import.
  if (!g_errorClass || !g_invalidValueClass) throw py::error_already_set();
  m.attr("Error") = g_errorClass;
  m.attr("InvalidValue") = g_invalidValueClass;

  py::class_<Unknown>(m, "Unknown").def("__repr__", [](const Unknown&) { return "stepsdai.UNKNOWN"; });
  py::class_<Derived>(m, "Derived").def("__repr__", [](const Derived&) { return "stepsdai.DERIVED"; });
  // Needs the two classes registered just above, since py::cast looks up the Python type.
  // release() gives the reference away without dropping it, which keeps the markers alive for
  // good.
  g_unknown = py::cast(Unknown{}).release();
  g_derived = py::cast(Derived{}).release();
  m.attr("UNKNOWN") = g_unknown;
  m.attr("DERIVED") = g_derived;

  py::class_<Typed>(m, "Typed", "A value with its defined type, as a select holds it: LENGTH_MEASURE(2.5)")
      .def(py::init<std::string, py::object>(), py::arg("type"), py::arg("value"))
      .def_readonly("type", &Typed::type)
      .def_readonly("value", &Typed::value)
      .def("__eq__", [](const Typed& a, const py::object& b) {
        if (!py::isinstance<Typed>(b)) return false;
        const Typed& t = b.cast<const Typed&>();
        // The type name is compared without regard to case: LENGTH_MEASURE and length_measure with
        // equal values are equal. The hash lowers the name too, as equal objects must hash alike;
        // change the two together.
        return lower(a.type) == lower(t.type) && a.value.equal(t.value);
      })
      .def("__hash__", [](const Typed& t) { return py::hash(py::make_tuple(lower(t.type), t.value)); })
      .def("__repr__", [](const Typed& t) { return "Typed(" + py::repr(py::str(t.type)).cast<std::string>() + ", " +
                                                   py::repr(t.value).cast<std::string>() + ")"; });

  py::class_<Binary>(m, "Binary", "A BINARY value: the count of unused leading bits, then hex digits ('0F3')")
      .def(py::init<std::string>(), py::arg("digits"))
      .def_readonly("digits", &Binary::digits)
      .def("__eq__", [](const Binary& a, const py::object& b) {
        // Hex digits may be written in either case, so '0f3' equals '0F3'. The hash uses the same
        // lowered text.
        return py::isinstance<Binary>(b) && lower(a.digits) == lower(b.cast<const Binary&>().digits);
      })
      .def("__hash__", [](const Binary& b) { return py::hash(py::str(lower(b.digits))); })
      .def("__repr__", [](const Binary& b) { return "Binary('" + b.digits + "')"; });

  py::class_<Instance>(m, "Instance", "An entity instance: its attributes read and put by name")
      .def_property_readonly("type", [](const Instance& i) {
        const std::string type = sdaipiGetInstanceTypeName(i.handle);
        // An empty type name is the sign here that the handle no longer leads to an instance.
        if (type.empty()) raiseError("the instance no longer exists");
        return type;
      }, "the entity's name; a complex instance's leaf entities joined by '+'")
      .def_property_readonly("number", &numberOf, "#N: the instance's place in its model, as a write numbers it")
      .def_property_readonly("entity", [](const Instance& i) {
        const SdaiInstance definition = sdaiGetInstanceType(i.handle);
        if (!definition) raiseError("the instance no longer exists");
        return Entity{definition};
      }, "the dictionary's entity (a complex instance's first leaf)")
      .def("__setattr__", [](const Instance& i, const std::string& name, const py::object& value) {
        // Assignments go to the runtime and not into a Python dict, so a misspelt attribute raises
        // AttributeError instead of quietly making a new Python attribute.
        putAttribute(i, name, value);
      })
      .def("__dir__", [](const py::object& self) {
        // The class's own names and the instance's explicit attributes, for completion.
        py::list names = py::module_::import("builtins").attr("list")(
            py::module_::import("builtins").attr("dir")(self.get_type()));
        // The runtime gives the names as one text with a name on each line.
        std::istringstream lines(sdaipiGetInstanceAttrNames(self.cast<const Instance&>().handle));
        for (std::string name; std::getline(lines, name);) names.append(py::str(name));
        return names;
      })
      .def("__getitem__", [](const Instance& i, const std::string& name) { return getAttribute(i, name, false); })
      .def("__setitem__", [](const Instance& i, const std::string& name, const py::object& value) {
        // The same path as dotted assignment. Reading by item differs from dotted reading: it
        // looks at EXPRESS attributes only and does not fall back to the class's own properties.
        putAttribute(i, name, value);
      })
      .def("__eq__", [](const Instance& a, const py::object& b) {
        // Each read makes a new Python object, so equality goes by handle: two objects for one
        // instance are equal, and they hash alike, which makes them usable in sets and as dict
        // keys.
        return py::isinstance<Instance>(b) && a.handle == b.cast<const Instance&>().handle;
      })
      .def("__hash__", [](const Instance& i) { return py::hash(py::int_(i.handle)); })
      .def("__repr__", [](const Instance& i) {
        // Tested first because describe() raises for an instance that is gone, and a repr should
        // still work in a debugger or a log.
        if (!sdaiGetInstanceModel(i.handle)) return std::string("<stepsdai.Instance removed>");
        return "<stepsdai.Instance " + describe(i) + ">";
      });

  {
    auto* type = reinterpret_cast<PyTypeObject*>(m.attr("Instance").ptr());
    // Replaces the generic attribute slot pybind11 gave the class, which spares a failed Python
    // lookup and a C++ exception for each EXPRESS attribute read.
    type->tp_getattro = instanceGetAttribute;
    // Needed after a slot is changed directly: it makes the interpreter drop what it has cached
    // about the type.
    PyType_Modified(type);
  }

  py::class_<InstanceIterator>(m, "_InstanceIterator")
      .def("__iter__", [](InstanceIterator& it) -> InstanceIterator& { return it; })
      .def("__next__", [](InstanceIterator& it) {
        // The size is asked again at each step, so the loop follows changes made to the model
        // while it runs.
        if (it.next >= it.list.size()) throw py::stop_iteration();
        const SdaiInstance instance = it.list.at(it.next++);
        if (!instance) throw py::stop_iteration();
        return Instance{instance};
      });

  py::class_<InstanceList>(m, "InstanceList", "Instances of a model in creation order")
      .def("__len__", &InstanceList::size)
      .def("__iter__", [](const InstanceList& list) { return InstanceIterator{list, 0}; })
      .def("__getitem__", [](const InstanceList& list, SdaiInteger index) {
        const SdaiInteger size = list.size();
        // Negative indexes count from the end: with 5 instances -1 becomes 4, while -6 becomes -1
        // and is refused by the next line.
        if (index < 0) index += size;
        if (index < 0 || index >= size) throw py::index_error("instance index out of range");
        return Instance{list.at(index)};
      });

  py::class_<Model>(m, "Model", "A model read from an exchange file")
      .def_property_readonly("path", &Model::path)
      .def_property_readonly("schema_name", &Model::schemaName)
      .def_property_readonly("schema", [](const Model& model) { return findSchema(model.schemaName()); })
      .def_property_readonly("warnings", &Model::warnings, "what the read doubted, as FILE:LINE:COLUMN: warning: lines")
      .def("instances", &Model::instances, py::arg("entity") = py::none(),
           "every instance, or those of the entity and its subtypes, in creation order")
      .def("__len__", [](const Model& model) { return sdaiGetModelInstanceCount(model.live()); })
      .def("__iter__", [](const Model& model) { return InstanceIterator{model.instances(std::nullopt), 0}; })
      .def("__getitem__", &Model::byNumber, "the instance #N ('#12' or 12)")
      .def("create", &Model::create, py::arg("entity"),
           "a new instance of the entity (a list of entities for a complex one) with the attributes given")
      .def("remove", &Model::remove, py::arg("instance"))
      .def("write", [](Model& model, const py::object& path) { model.write(pathText(path)); }, py::arg("path"),
           "writes the model as an exchange file, replacing any file there once the new one is complete")
      .def("close", &Model::close, "deletes the model; its instances go with it")
      .def("__repr__", [](const Model& model) {
        // Looks at the handle directly, because live() would raise and a closed model still has to
        // be printable.
        if (!model.handle() || STEPGetModelSchemaName(model.handle())[0] == '\0')
          return "<stepsdai.Model " + model.path() + " closed>";
        return "<stepsdai.Model " + model.path() + ": " + std::to_string(sdaiGetModelInstanceCount(model.handle())) +
               " instances of " + model.schemaName() + ">";
      })
      .def("__enter__", [](Model& model) -> Model& { return model; })
      .def("__exit__", [](Model& model, const py::args&) { model.close(); });

  py::class_<Attribute>(m, "Attribute", "An attribute of the dictionary")
      .def_property_readonly("name", [](const Attribute& a) { return textAttribute(a.definition, "name"); })
      .def_property_readonly("kind", [](const Attribute& a) {
        const std::string type = textAttribute(sdaiGetInstanceType(a.definition), "name");
        // Keeps the part of the dictionary entity's name before the first '_':
        // "explicit_attribute" gives "explicit".
        return type.substr(0, type.find('_'));
      }, "'explicit', 'derived' or 'inverse'")
      .def_property_readonly("optional", [](const Attribute& a) {
        return integerAttribute(a.definition, "optional_flag", sdaiBOOLEAN) != 0;
      })
      .def_property_readonly("domain", [](const Attribute& a) { return std::string(sdaipiGetDomainText(a.definition)); },
                             "the domain as EXPRESS writes it")
      .def_property_readonly("entity", [](const Attribute& a) {
        return Entity{integerAttribute(a.definition, "parent_entity", sdaiINSTANCE)};
      })
      .def("__repr__", [](const Attribute& a) {
        return "<stepsdai.Attribute " + textAttribute(a.definition, "name") + " : " + sdaipiGetDomainText(a.definition) + ">";
      });

  py::class_<Entity>(m, "Entity", "An entity of the dictionary")
      .def_property_readonly("name", [](const Entity& e) { return textAttribute(e.definition, "name"); })
      .def_property_readonly("abstract", [](const Entity& e) {
        // The dictionary stores the opposite, whether the entity can be instantiated, so the flag
        // is turned round.
        return integerAttribute(e.definition, "instantiable", sdaiBOOLEAN) == 0;
      })
      .def_property_readonly("supertypes", [](const Entity& e) {
        std::vector<Entity> out;
        // Takes the entity's own supertypes list as it stands; ancestors further up are reached by
        // asking each result in turn.
        for (SdaiInstance s : instanceList(e.definition, "supertypes")) out.push_back(Entity{s});
        return out;
      })
      .def_property_readonly("attributes", [](const Entity& e) {
        std::vector<Attribute> out;
        for (SdaiInstance a : instanceList(e.definition, "attributes")) out.push_back(Attribute{a});
        return out;
      }, "the entity's own attributes, in declaration order")
      .def("attribute", [](const Entity& e, const std::string& name) {
        const SdaiInstance a = sdaiGetAttrDefinition(e.definition, name.c_str());
        // A handle of 0 means that neither the entity nor one it inherits from has the attribute.
        if (!a) throw py::key_error("entity " + textAttribute(e.definition, "name") + " has no attribute '" + name + "'");
        return Attribute{a};
      }, py::arg("name"), "an attribute of the entity or one it inherits")
      .def("__eq__", [](const Entity& a, const py::object& b) {
        // Equality by definition handle lets an instance's entity be compared with one looked up
        // in the schema. The hash uses the same handle.
        return py::isinstance<Entity>(b) && a.definition == b.cast<const Entity&>().definition;
      })
      .def("__hash__", [](const Entity& e) { return py::hash(py::int_(e.definition)); })
      .def("__repr__", [](const Entity& e) { return "<stepsdai.Entity " + textAttribute(e.definition, "name") + ">"; });

  py::class_<DefinedType>(m, "DefinedType", "A defined type of the dictionary")
      .def_property_readonly("name", [](const DefinedType& t) { return textAttribute(t.definition, "name"); })
      .def_property_readonly("underlying", [](const DefinedType& t) { return std::string(sdaipiGetDomainText(t.definition)); },
                             "the underlying type as EXPRESS writes it")
      .def("__repr__", [](const DefinedType& t) {
        return "<stepsdai.DefinedType " + textAttribute(t.definition, "name") + " = " + sdaipiGetDomainText(t.definition) + ">";
      });

  py::class_<Schema>(m, "Schema", "A schema of the dictionary")
      .def_property_readonly("name", [](const Schema& s) { return textAttribute(s.definition, "name"); })
      .def_property_readonly("entities", &entitiesOf, "the entities it declares, by lower-case name")
      .def_property_readonly("types", &typesOf, "the defined types it declares, by lower-case name")
      .def("entity", &entityNamed, py::arg("name"))
      .def("__repr__", [](const Schema& s) { return "<stepsdai.Schema " + textAttribute(s.definition, "name") + ">"; });

  m.def("open", &openFile, py::arg("path"), py::arg("schemas") = std::vector<py::object>{},
        "reads an exchange file into a new model; `schemas` names EXPRESS files to load first");
  m.def("load_schema", [](const py::object& path) { loadSchemaFile(pathText(path)); }, py::arg("path"),
        "reads the schemas of an EXPRESS file into the session");
  m.def("schema", &findSchema, py::arg("name"), "a known schema by name");
  m.def("schema_names", []() {
    // This may be the first call a program makes, so the session has to be started before the
    // schema list is asked for.
    ensureSession();
    std::vector<std::string> names;
    const SdaiAggr schemas = GetSchemaeList();
    for (SdaiInteger i = 0, n = sdaiGetMemberCount(schemas); i < n; ++i) {
      SdaiInstance definition = 0;
      (void)sdaiGetAggrByIndex(schemas, i, sdaiINSTANCE, &definition);
      names.push_back(textAttribute(definition, "name"));
    }
    return names;
  }, "the names of every schema the session knows");
  m.def("parameters", [](const Instance& instance) {
    // Copied into a string of its own, because the loop below makes further runtime calls for each
    // attribute.
    const std::string names = sdaipiGetInstanceAttrNames(instance.handle);
    // No names can mean an entity without explicit attributes or an instance that is gone. Only
    // the second is an error; the first gives an empty list.
    if (names.empty() && !sdaiGetInstanceModel(instance.handle)) raiseError("the instance no longer exists");
    py::list out;
    std::istringstream lines(names);
    for (std::string name; std::getline(lines, name);)
      out.append(py::make_tuple(name, getAttribute(instance, name, false)));
    return out;
  }, py::arg("instance"), "the instance's explicit attributes as (name, value), in the order a file writes them");
}
