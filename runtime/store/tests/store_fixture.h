// store_fixture.h - a session over the built-in schemas plus a small test
// schema, with one model of it, for the instance-store tests.
#pragma once

#include <gtest/gtest.h>

#include "contract/sdai.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"

namespace storetest {

// Every attribute kind the contract's puts and gets handle, selects and
// enumerations, aggregates of each kind, a supertype-declared inverse and an
// inverse over an aggregate attribute.
inline constexpr const char* kTestSchema = R"(
SCHEMA test_schema;
TYPE label = STRING; END_TYPE;
TYPE length_measure = REAL; END_TYPE;
TYPE count_measure = INTEGER; END_TYPE;
TYPE colour = ENUMERATION OF (red, green, blue); END_TYPE;
TYPE measure_select = SELECT (label, length_measure, shape); END_TYPE;

ENTITY shape ABSTRACT SUPERTYPE;
  name : OPTIONAL label;
END_ENTITY;
ENTITY circle SUBTYPE OF (shape);
  radius : OPTIONAL REAL;
END_ENTITY;
ENTITY square SUBTYPE OF (shape);
  side : OPTIONAL INTEGER;
END_ENTITY;
ENTITY big_circle SUBTYPE OF (circle);
END_ENTITY;

ENTITY part;
  name : OPTIONAL STRING;
  count : OPTIONAL INTEGER;
  weight : OPTIONAL REAL;
  flag : OPTIONAL BOOLEAN;
  state : OPTIONAL LOGICAL;
  hue : OPTIONAL colour;
  outline : OPTIONAL shape;
  amount : OPTIONAL measure_select;
  total : OPTIONAL count_measure;
  tags : OPTIONAL LIST [0:?] OF STRING;
  ids : OPTIONAL LIST [0:?] OF UNIQUE INTEGER;
  members : OPTIONAL SET [0:?] OF part;
  numbers : OPTIONAL BAG [0:?] OF INTEGER;
  shapes : OPTIONAL LIST [0:?] OF shape;
END_ENTITY;
ENTITY special_part SUBTYPE OF (part);
  grade : OPTIONAL INTEGER;
END_ENTITY;

ENTITY node;
  parent : OPTIONAL node;
INVERSE
  children : SET [0:?] OF node FOR parent;
  held_by : SET [0:?] OF holder FOR items;
END_ENTITY;
ENTITY named_node SUBTYPE OF (node);
  label : OPTIONAL STRING;
END_ENTITY;
ENTITY holder;
  items : OPTIONAL LIST [0:?] OF node;
END_ENTITY;
END_SCHEMA;
)";

// Gives each test a fresh session holding the test schema and one empty model: SetUp builds it and
// TearDown ends it. A test may call TearDown and then SetUp itself to start again between table
// rows, but must then drop the handles it kept, since they belong to the ended session.
class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    rt::Session& s = rt::startSession();
    // The schema has to be loaded before the model is created, because the model is made by the
    // schema's name. The result tests true on failure and then carries the message.
    auto err = rt::loadExpress(s.schemaSet(), kTestSchema, "test_schema.exp");
    ASSERT_FALSE(err) << err->format();
    m_session = &s;
    m_repository = sdaiOpenRepositoryBN(s.handle(), "sdai00.rp");
    m_model = sdaiCreateModelBN(m_repository, "M", "test_schema");
    ASSERT_NE(m_model, 0);
  }
  void TearDown() override { rt::endSession(); }

  SdaiInstance make(const char* entity) { return sdaiCreateInstanceBN(m_model, entity); }
  // The return code is dropped, so a failed get cannot be told from a stored 0; a test that cares
  // must call sdaiGetAttrBN itself. With sdaiAGGR the integer returned is the aggregate's handle.
  SdaiInteger getInt(SdaiInstance i, const char* attr, SdaiPrimitiveType code) {
    SdaiInteger out = 0;
    (void)sdaiGetAttrBN(i, attr, code, &out);
    return out;
  }
  std::string getText(SdaiInstance i, const char* attr) {
    // Stays null if the get delivers no text; the return then gives an empty string, as a
    // std::string must not be built from a null pointer.
    SdaiString out = nullptr;
    (void)sdaiGetAttrBN(i, attr, sdaiSTRING_POINTER, &out);
    return out ? out : "";
  }
  // Members of an aggregate read with code 5 (or 6).
  std::vector<SdaiInteger> members(SdaiAggr a, SdaiPrimitiveType code = sdaiINSTANCE) {
    std::vector<SdaiInteger> out;
    // Indices run from 0 to the count less one. Each index adds one entry whatever the read
    // returns, so the result is as long as the count.
    for (SdaiInteger i = 0; i < sdaiGetMemberCount(a); ++i) {
      SdaiInteger v = 0;
      (void)sdaiGetAggrByIndex(a, i, code, &v);
      out.push_back(v);
    }
    return out;
  }

  // Borrowed from the runtime, not owned; valid from SetUp until TearDown.
  rt::Session* m_session = nullptr;
  SdaiRepository m_repository = 0;
  SdaiModel m_model = 0;
};

}  // namespace storetest
