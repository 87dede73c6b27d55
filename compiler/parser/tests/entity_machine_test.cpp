// Tests of the ENTITY machine with its clauses: each case compiles a few
// declarations after «SCHEMA s;» (line 1) and compares the dictionary dump
// and the diagnostics.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

using EntityCase = DeclarationsCase;

// The tail every entity_definition line of these cases ends with.
#define FLAGS " complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"

const EntityCase kEntityCases[] = {
    // ---- Header and explicit attributes
    {"attributes take the positions of the source",
     "TYPE label = STRING;\nEND_TYPE;\nENTITY person;\n  name : label;\n"
     "  nicknames : LIST [1:?] OF label;\n  age : OPTIONAL INTEGER;\nEND_ENTITY;",
     "#2 defined_type name='label' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 string_type fixed_length=F\n"
     "#4 entity_definition name='person' supertypes=() attributes=(#5,#6,#8) uniqueness_rules=()" FLAGS
     "#5 explicit_attribute name='name' domain=#2 optional_flag=F\n"
     "#6 explicit_attribute name='nicknames' domain=#7 optional_flag=F\n"
     "#7 list_type lower=1 element_type=#2 unique_flag=F\n"
     "#8 explicit_attribute name='age' domain=#9 optional_flag=T\n"
     "#9 integer_type\n",
     "", false},
    {"a list of names shares one type",
     "ENTITY p;\n  a, b : INTEGER;\n  x , y : OPTIONAL SET OF p;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#4,#6,#7) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' domain=#5 optional_flag=F\n"
     "#4 explicit_attribute name='b' domain=#5 optional_flag=F\n"
     "#5 integer_type\n"
     "#6 explicit_attribute name='x' domain=#8 optional_flag=T\n"
     "#7 explicit_attribute name='y' domain=#8 optional_flag=T\n"
     "#8 set_type lower=0 element_type=#2\n",
     "", false},
    {"a type name of one character",
     "ENTITY p;\n  x : t;\n  y : INTEGER;\nEND_ENTITY;\nTYPE t = REAL; END_TYPE;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#4) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#6 optional_flag=F\n"
     "#4 explicit_attribute name='y' domain=#5 optional_flag=F\n"
     "#5 integer_type\n"
     "#6 defined_type name='t' domain=#7 where_rules=() parent_schema=#1\n"
     "#7 real_type\n",
     "", false},
    {"widths and precision in attribute types",
     "ENTITY p;\n  s : STRING(10);\n  f : BINARY(8) FIXED;\n  r : REAL (6);\n  t : STRING;\n"
     "END_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#5,#7,#9) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='s' domain=#4 optional_flag=F\n"
     "#4 string_type width=10 fixed_width=F fixed_length=F\n"
     "#5 explicit_attribute name='f' domain=#6 optional_flag=F\n"
     "#6 binary_type width=8 fixed_width=T fixed_length=F\n"
     "#7 explicit_attribute name='r' domain=#8 optional_flag=F\n"
     "#8 real_type precision=6\n"
     "#9 explicit_attribute name='t' domain=#10 optional_flag=F\n"
     "#10 string_type fixed_length=F\n",
     "", false},
    {"OPTIONAL and UNIQUE after OF",
     "ENTITY p;\n  x : OPTIONAL ARRAY [1:3] OF OPTIONAL INTEGER;\n  y : LIST [1:?] OF UNIQUE p;\n"
     "END_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#6) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#4 optional_flag=T\n"
     "#4 array_type lower=1 upper=3 element_type=#5 unique_flag=F sparse=T\n"
     "#5 integer_type\n"
     "#6 explicit_attribute name='y' domain=#7 optional_flag=F\n"
     "#7 list_type lower=1 element_type=#2 unique_flag=T\n",
     "", false},
    {"bounds: none, blanks inside, and one that is an expression",
     "ENTITY p;\n  x : SET OF p;\n  z : ARRAY [ 1 : n ] OF LIST [2:2] OF INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#5) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#4 optional_flag=F\n"
     "#4 set_type lower=0 element_type=#2\n"
     "#5 explicit_attribute name='z' domain=#6 optional_flag=F\n"
     "#6 array_type lower=1 element_type=#7 unique_flag=F sparse=F\n"
     "#7 list_type lower=2 upper=2 element_type=#8 unique_flag=F\n"
     "#8 integer_type\n",
     "", false},
    {"expression bounds and widths in explicit, derived and inverse attributes",
     "ENTITY p;\n  planes : ARRAY [1 : 2 * index_count] OF INTEGER;\n  s : STRING(max_len) FIXED;\n"
     "  r : REAL(SIZEOF(x));\n  owner : p;\nDERIVE\n  d : LIST [0 : SIZEOF(planes)] OF INTEGER := planes;\n"
     "INVERSE\n  i : SET [1 : hi - lo] OF p FOR owner;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#6,#8,#10,#11,#14) "
     "uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='planes' domain=#4 optional_flag=F\n"
     "#4 array_type lower=1 element_type=#5 unique_flag=F sparse=F\n"
     "#5 integer_type\n"
     "#6 explicit_attribute name='s' domain=#7 optional_flag=F\n"
     "#7 string_type fixed_width=T fixed_length=F\n"
     "#8 explicit_attribute name='r' domain=#9 optional_flag=F\n"
     "#9 real_type\n"
     "#10 explicit_attribute name='owner' domain=#2 optional_flag=F\n"
     "#11 derived_attribute name='d' domain=#12\n"
     "#12 list_type lower=0 element_type=#13 unique_flag=F\n"
     "#13 integer_type\n"
     "#14 inverse_attribute name='i' domain=#2 inverted_attr=#10 min_cardinality=1\n",
     "", false},
    {"SELF\\e.a redeclares the attribute of the supertype",
     "ENTITY circle;\n  radius : REAL;\nEND_ENTITY;\nENTITY disc SUBTYPE OF (circle);\n"
     "  SELF\\circle.radius : INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='circle' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='radius' domain=#4 optional_flag=F\n"
     "#4 real_type\n"
     "#5 entity_definition name='disc' supertypes=(#2) attributes=(#6) uniqueness_rules=()" FLAGS
     "#6 explicit_attribute name='radius' domain=#7 optional_flag=F redeclaring=#3\n"
     "#7 integer_type\n",
     "", false},
    {"blanks around the \\ of SELF\\e.a, in explicit and derived attributes",
     "ENTITY circle;\n  radius : REAL;\n  area : REAL;\nEND_ENTITY;\nENTITY disc SUBTYPE OF (circle);\n"
     "  SELF \\ circle.radius : INTEGER;\nDERIVE\n  SELF \\ circle . area : REAL := 1.0;\nEND_ENTITY;",
     "#2 entity_definition name='circle' supertypes=() attributes=(#3,#5) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='radius' domain=#4 optional_flag=F\n"
     "#4 real_type\n"
     "#5 explicit_attribute name='area' domain=#6 optional_flag=F\n"
     "#6 real_type\n"
     "#7 entity_definition name='disc' supertypes=(#2) attributes=(#8,#10) uniqueness_rules=()" FLAGS
     "#8 explicit_attribute name='radius' domain=#9 optional_flag=F redeclaring=#3\n"
     "#9 integer_type\n"
     "#10 derived_attribute name='area' domain=#11 redeclaring=#5\n"
     "#11 real_type\n",
     "", false},
    {"SELF\\e.a RENAMED b, in explicit and derived attributes",
     "ENTITY c;\n  r : REAL;\n  s : REAL;\nEND_ENTITY;\nENTITY d SUBTYPE OF (c);\n"
     "  SELF\\c.r RENAMED radius : INTEGER;\nDERIVE\n  SELF\\c.s RENAMED\n    size : REAL := r;\n"
     "END_ENTITY;",
     "#2 entity_definition name='c' supertypes=() attributes=(#3,#5) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='r' domain=#4 optional_flag=F\n"
     "#4 real_type\n"
     "#5 explicit_attribute name='s' domain=#6 optional_flag=F\n"
     "#6 real_type\n"
     "#7 entity_definition name='d' supertypes=(#2) attributes=(#8,#10) uniqueness_rules=()" FLAGS
     "#8 explicit_attribute name='radius' domain=#9 optional_flag=F redeclaring=#3\n"
     "#9 integer_type\n"
     "#10 derived_attribute name='size' domain=#11 redeclaring=#5\n"
     "#11 real_type\n",
     "", false},
    {"ABSTRACT SUPERTYPE: the expression is dropped",
     "ENTITY shape ABSTRACT SUPERTYPE OF (ONEOF (circle, square));\nEND_ENTITY;",
     "#2 entity_definition name='shape' supertypes=() attributes=() uniqueness_rules=() complex=F "
     "instantiable=F independent=T where_rules=() parent_schema=#1\n",
     "", false},
    {"SUBTYPE OF creates the supertypes at once; later declarations continue them",
     "ENTITY circle SUBTYPE OF (shape, named);\nEND_ENTITY;\nENTITY shape;\n  a : INTEGER;\n"
     "END_ENTITY;",
     "#2 entity_definition name='circle' supertypes=(#3,#4) attributes=() uniqueness_rules=()" FLAGS
     "#3 entity_definition name='shape' supertypes=() attributes=(#5) uniqueness_rules=()" FLAGS
     "#4 entity_definition name='named' supertypes=() attributes=() uniqueness_rules=()" FLAGS
     "#5 explicit_attribute name='a' domain=#6 optional_flag=F\n"
     "#6 integer_type\n",
     "2:34 warning: The entity 'named' is referenced but never declared.\n", false},
    {"SUPERTYPE and SUBTYPE over several lines",
     "ENTITY w\n SUPERTYPE OF (ONEOF\n\t(x))\n SUBTYPE OF (b);\n  h : REAL;\nEND_ENTITY;",
     "#2 entity_definition name='w' supertypes=(#3) attributes=(#4) uniqueness_rules=()" FLAGS
     "#3 entity_definition name='b' supertypes=() attributes=() uniqueness_rules=()" FLAGS
     "#4 explicit_attribute name='h' domain=#5 optional_flag=F\n"
     "#5 real_type\n",
     "5:14 warning: The entity 'b' is referenced but never declared.\n", false},
    {"ABSTRACT before SUBTYPE OF, and ABSTRACT SUPERTYPE;",
     "ENTITY a ABSTRACT SUBTYPE OF (b);\nEND_ENTITY;\nENTITY c ABSTRACT SUPERTYPE;\n  x : a;\n"
     "END_ENTITY;",
     "#2 entity_definition name='a' supertypes=(#3) attributes=() uniqueness_rules=() complex=F "
     "instantiable=F independent=T where_rules=() parent_schema=#1\n"
     "#3 entity_definition name='b' supertypes=() attributes=() uniqueness_rules=()" FLAGS
     "#4 entity_definition name='c' supertypes=() attributes=(#5) uniqueness_rules=() complex=F "
     "instantiable=F independent=T where_rules=() parent_schema=#1\n"
     "#5 explicit_attribute name='x' domain=#2 optional_flag=F\n",
     "2:31 warning: The entity 'b' is referenced but never declared.\n", false},
    {"an inherited name without SELF\\ is an error and leaves the supertype's attribute alone",
     "ENTITY a;\n  x : INTEGER;\nEND_ENTITY;\nENTITY b SUBTYPE OF (a);\n  x : REAL;\n  y : a;\n"
     "END_ENTITY;",
     "#2 entity_definition name='a' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 entity_definition name='b' supertypes=(#2) attributes=(#6,#8) uniqueness_rules=()" FLAGS
     "#6 explicit_attribute name='x' domain=#7 optional_flag=F\n"
     "#7 real_type\n"
     "#8 explicit_attribute name='y' domain=#2 optional_flag=F\n",
     "6:3 error: The attribute 'x' is inherited from 'a'; a subtype redeclares it only as "
     "SELF\\a.x.\n",
     false},
    {"a missing ';' after an attribute type is reported where the skipping begins",
     "ENTITY p;\n  a : INTEGER\n  b : REAL;\n  c : t\n  d : INTEGER;\n  s : STRING(5)\n  e : REAL;\n"
     "END_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#5,#7) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 explicit_attribute name='c' domain=#6 optional_flag=F\n"
     "#6 named_type name='t' where_rules=()\n"
     "#7 explicit_attribute name='s' domain=#8 optional_flag=F\n"
     "#8 string_type width=5 fixed_width=F fixed_length=F\n",
     "4:3 warning: Expected ';' after the attribute type; the text up to the next ';' is "
     "skipped.\n"
     "5:7 warning: The type 't' is referenced but never declared.\n"
     "6:3 warning: Expected ';' after the attribute type; the text up to the next ';' is "
     "skipped.\n"
     "8:3 warning: Expected ';' after the attribute type; the text up to the next ';' is "
     "skipped.\n",
     false},
    {"a reserved word in small letters where the parser cannot read it is named as one",
     "ENTITY p;\n  x : LIST [1:?] for INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#4 optional_flag=F\n"
     "#4 list_type lower=1 unique_flag=F\n",
     "3:18 error: Expected OF after an aggregation type, not 'for' (FOR is a reserved word of "
     "EXPRESS); the rest of the source is ignored.\n",
     true},
    {"ABSTRACT alone",
     "ENTITY a ABSTRACT;\n  x : a;\nEND_ENTITY;",
     "#2 entity_definition name='a' supertypes=() attributes=(#3) uniqueness_rules=() complex=F "
     "instantiable=F independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='x' domain=#2 optional_flag=F\n",
     "", false},
    {"an attribute's entity declared later",
     "ENTITY pet;\n  owner : person;\nEND_ENTITY;\nENTITY person;\nEND_ENTITY;",
     "#2 entity_definition name='pet' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='owner' domain=#4 optional_flag=F\n"
     "#4 entity_definition name='person' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "", false},

    // ---- INVERSE
    {"inverse attributes: SET with bounds, a single entity, BAG",
     "ENTITY person;\n  pets : SET OF pet;\nEND_ENTITY;\nENTITY pet;\n  name : STRING;\nINVERSE\n"
     "  owners : SET [0:?] OF person FOR pets;\n  keeper : person FOR\n    pets;\n"
     "  visits : BAG [1:5] OF person FOR pets;\nEND_ENTITY;",
     "#2 entity_definition name='person' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='pets' domain=#4 optional_flag=F\n"
     "#4 set_type lower=0 element_type=#5\n"
     "#5 entity_definition name='pet' supertypes=() attributes=(#6,#8,#9,#10) uniqueness_rules=()" FLAGS
     "#6 explicit_attribute name='name' domain=#7 optional_flag=F\n"
     "#7 string_type fixed_length=F\n"
     "#8 inverse_attribute name='owners' domain=#2 inverted_attr=#3 min_cardinality=0\n"
     "#9 inverse_attribute name='keeper' domain=#2 inverted_attr=#3 min_cardinality=0 "
     "max_cardinality=1\n"
     "#10 inverse_attribute name='visits' domain=#2 inverted_attr=#3 min_cardinality=1 "
     "max_cardinality=5\n",
     "", false},
    {"an inverse without bounds names an attribute its entity declares later",
     "ENTITY a;\n  b : p;\nINVERSE\n  x : SET OF p FOR y;\nEND_ENTITY;\n"
     "ENTITY p;\n  z : INTEGER;\n  y : a;\nEND_ENTITY;",
     "#2 entity_definition name='a' supertypes=() attributes=(#3,#4) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='b' domain=#5 optional_flag=F\n"
     "#4 inverse_attribute name='x' domain=#5 inverted_attr=#6 min_cardinality=0\n"
     "#5 entity_definition name='p' supertypes=() attributes=(#7,#6) uniqueness_rules=()" FLAGS
     "#6 explicit_attribute name='y' domain=#2 optional_flag=F\n"
     "#7 explicit_attribute name='z' domain=#8 optional_flag=F\n"
     "#8 integer_type\n",
     "", false},
    {"FOR names an attribute that a later supertype declares",
     "ENTITY holder;\nINVERSE\n  items : SET [0:?] OF item FOR owner;\nEND_ENTITY;\n"
     "ENTITY item SUBTYPE OF (thing);\nEND_ENTITY;\nENTITY thing;\n  owner : holder;\nEND_ENTITY;",
     "#2 entity_definition name='holder' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 inverse_attribute name='items' domain=#4 inverted_attr=#6 min_cardinality=0\n"
     "#4 entity_definition name='item' supertypes=(#5) attributes=() uniqueness_rules=()" FLAGS
     "#5 entity_definition name='thing' supertypes=() attributes=(#6) uniqueness_rules=()" FLAGS
     "#6 explicit_attribute name='owner' domain=#2 optional_flag=F\n",
     "", false},
    {"FOR names an attribute that an earlier supertype declares",
     "ENTITY thing;\n  owner : holder;\nEND_ENTITY;\nENTITY item SUBTYPE OF (thing);\nEND_ENTITY;\n"
     "ENTITY holder;\nINVERSE\n  items : SET [0:?] OF item FOR owner;\nEND_ENTITY;",
     "#2 entity_definition name='thing' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='owner' domain=#5 optional_flag=F\n"
     "#4 entity_definition name='item' supertypes=(#2) attributes=() uniqueness_rules=()" FLAGS
     "#5 entity_definition name='holder' supertypes=() attributes=(#6) uniqueness_rules=()" FLAGS
     "#6 inverse_attribute name='items' domain=#4 inverted_attr=#3 min_cardinality=0\n",
     "", false},
    {"FOR names an attribute that nobody declares",
     "ENTITY holder;\nINVERSE\n  items : SET [0:?] OF item FOR owner;\nEND_ENTITY;\n"
     "ENTITY item;\nEND_ENTITY;",
     "#2 entity_definition name='holder' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 inverse_attribute name='items' domain=#4 inverted_attr=#5 min_cardinality=0\n"
     "#4 entity_definition name='item' supertypes=() attributes=(#5) uniqueness_rules=()" FLAGS
     "#5 explicit_attribute name='owner' optional_flag=F\n",
     "4:33 warning: An inverse attribute's FOR names the attribute 'owner', which neither 'item' "
     "nor its supertypes declare.\n",
     false},
    {"FOR e.a names the entity that declares the attribute",
     "ENTITY thing;\n  owner : holder;\nEND_ENTITY;\nENTITY item SUBTYPE OF (thing);\nEND_ENTITY;\n"
     "ENTITY holder;\nINVERSE\n  items : SET [0:?] OF item FOR thing.owner;\nEND_ENTITY;",
     "#2 entity_definition name='thing' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='owner' domain=#5 optional_flag=F\n"
     "#4 entity_definition name='item' supertypes=(#2) attributes=() uniqueness_rules=()" FLAGS
     "#5 entity_definition name='holder' supertypes=() attributes=(#6) uniqueness_rules=()" FLAGS
     "#6 inverse_attribute name='items' domain=#4 inverted_attr=#3 min_cardinality=0\n",
     "", false},
    {"SELF\\e.a in INVERSE redeclares an inverse attribute",
     "ENTITY thing;\n  owner : holder;\nEND_ENTITY;\nENTITY holder;\nINVERSE\n"
     "  items : SET [0:?] OF thing FOR owner;\nEND_ENTITY;\nENTITY box SUBTYPE OF (holder);\n"
     "INVERSE\n  SELF\\holder.items : SET [0:3] OF thing FOR owner;\n"
     "  SELF \\ holder.items RENAMED few : SET [0:1] OF thing FOR owner;\nEND_ENTITY;",
     "#2 entity_definition name='thing' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='owner' domain=#4 optional_flag=F\n"
     "#4 entity_definition name='holder' supertypes=() attributes=(#5) uniqueness_rules=()" FLAGS
     "#5 inverse_attribute name='items' domain=#2 inverted_attr=#3 min_cardinality=0\n"
     "#6 entity_definition name='box' supertypes=(#4) attributes=(#7,#8) uniqueness_rules=()" FLAGS
     "#7 inverse_attribute name='items' domain=#2 inverted_attr=#3 min_cardinality=0 "
     "max_cardinality=3 redeclaring=#5\n"
     "#8 inverse_attribute name='few' domain=#2 inverted_attr=#3 min_cardinality=0 "
     "max_cardinality=1 redeclaring=#5\n",
     "", false},
    {"an inverse without FOR",
     "ENTITY p;\n  a : p;\nINVERSE\n  i : SET [0:?] OF p BY a;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#4) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' domain=#2 optional_flag=F\n"
     "#4 inverse_attribute name='i' domain=#2 min_cardinality=0\n",
     "5:22 error: Expected FOR after the domain of an inverse attribute, not 'BY'; the rest of "
     "the source is ignored.\n",
     true},

    // ---- UNIQUE
    {"uniqueness rules: labelled, unlabelled, of one attribute",
     "ENTITY p;\n  a : INTEGER;\n  b : INTEGER;\nUNIQUE\n  ur1 : a, b;\n  a, b;\n  a;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#5) uniqueness_rules=(#7,#8,#9)" FLAGS
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 explicit_attribute name='b' domain=#6 optional_flag=F\n"
     "#6 integer_type\n"
     "#7 uniqueness_rule label='ur1' attributes=(#3,#5)\n"
     "#8 uniqueness_rule attributes=(#3,#5)\n"
     "#9 uniqueness_rule attributes=(#3)\n",
     "", false},
    {"rule attributes inherited from a supertype declared later",
     "ENTITY b SUBTYPE OF (a);\n  y : INTEGER;\nUNIQUE\n  ur1 : x, y;\n  ur2 : SELF\\a.x;\n"
     "END_ENTITY;\nENTITY a;\n  x : INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='b' supertypes=(#3) attributes=(#4) uniqueness_rules=(#6,#7)" FLAGS
     "#3 entity_definition name='a' supertypes=() attributes=(#8) uniqueness_rules=()" FLAGS
     "#4 explicit_attribute name='y' domain=#5 optional_flag=F\n"
     "#5 integer_type\n"
     "#6 uniqueness_rule label='ur1' attributes=(#8,#4)\n"
     "#7 uniqueness_rule label='ur2' attributes=(#8)\n"
     "#8 explicit_attribute name='x' domain=#9 optional_flag=F\n"
     "#9 integer_type\n",
     "", false},
    {"a rule naming no attribute",
     "ENTITY p;\n  a : INTEGER;\nUNIQUE\n  ur1 : a, zz;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3) uniqueness_rules=(#5)" FLAGS
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 uniqueness_rule label='ur1' attributes=(#3)\n",
     "5:3 warning: The uniqueness rule names 'zz', which is no attribute of 'p'.\n", false},

    // ---- DERIVE
    {"derived attributes take the next positions; expressions are skipped",
     "ENTITY r;\n  w : REAL;\nDERIVE\n  area : REAL := w * w;\n"
     "  sides : LIST [1:4] OF REAL := [w, w, w, w];\n  half : SET OF REAL := [];\nEND_ENTITY;",
     "#2 entity_definition name='r' supertypes=() attributes=(#3,#5,#7,#10) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='w' domain=#4 optional_flag=F\n"
     "#4 real_type\n"
     "#5 derived_attribute name='area' domain=#6\n"
     "#6 real_type\n"
     "#7 derived_attribute name='sides' domain=#8\n"
     "#8 list_type lower=1 upper=4 element_type=#9 unique_flag=F\n"
     "#9 real_type\n"
     "#10 derived_attribute name='half' domain=#11\n"
     "#11 set_type lower=0 element_type=#12\n"
     "#12 real_type\n",
     "", false},
    {"a derived type directly followed by :=",
     "ENTITY r;\nDERIVE\n  a : REAL:= 2.0;\n  n : INTEGER:=1;\nEND_ENTITY;",
     "#2 entity_definition name='r' supertypes=() attributes=(#3,#5) uniqueness_rules=()" FLAGS
     "#3 derived_attribute name='a' domain=#4\n"
     "#4 real_type\n"
     "#5 derived_attribute name='n' domain=#6\n"
     "#6 integer_type\n",
     "", false},
    {"DERIVE SELF\\e.a is appended at the end",
     "ENTITY shape;\n  area : REAL;\nEND_ENTITY;\nENTITY sq SUBTYPE OF (shape);\nDERIVE\n"
     "  SELF\\shape.area : REAL := side ** 2;\n  d : INTEGER := 2;\nEND_ENTITY;",
     "#2 entity_definition name='shape' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='area' domain=#4 optional_flag=F\n"
     "#4 real_type\n"
     "#5 entity_definition name='sq' supertypes=(#2) attributes=(#8,#6) uniqueness_rules=()" FLAGS
     "#6 derived_attribute name='area' domain=#7 redeclaring=#3\n"
     "#7 real_type\n"
     "#8 derived_attribute name='d' domain=#9\n"
     "#9 integer_type\n",
     "", false},

    // ---- WHERE, after each part
    {"WHERE after the explicit attributes",
     "ENTITY p;\n  a : INTEGER;\nWHERE\n  wr1 : a > 0;\nEND_ENTITY;\nENTITY q;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 entity_definition name='q' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "", false},
    {"WHERE after DERIVE",
     "ENTITY p;\n  a : INTEGER;\nDERIVE\n  d : INTEGER := a;\nWHERE\n  wr1: d > 0;\n  wr2: a < 9;\n"
     "END_ENTITY;\nENTITY q;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#5) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 derived_attribute name='d' domain=#6\n"
     "#6 integer_type\n"
     "#7 entity_definition name='q' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "", false},
    {"WHERE after INVERSE",
     "ENTITY p;\n  a : p;\nINVERSE\n  i : SET [0:?] OF p FOR a;\nWHERE\n  wr1: SIZEOF(i) > 0;\n"
     "END_ENTITY;\nENTITY q;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#4) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' domain=#2 optional_flag=F\n"
     "#4 inverse_attribute name='i' domain=#2 inverted_attr=#3 min_cardinality=0\n"
     "#5 entity_definition name='q' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "", false},
    {"WHERE after UNIQUE",
     "ENTITY p;\n  a : INTEGER;\nUNIQUE\n  ur1 : a;\nWHERE\n  wr1: a > 0;\nEND_ENTITY;\n"
     "ENTITY q;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3) uniqueness_rules=(#5)" FLAGS
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n"
     "#5 uniqueness_rule label='ur1' attributes=(#3)\n"
     "#6 entity_definition name='q' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "", false},

    // ---- Dead ends
    {"OF missing after bounds",
     "ENTITY p;\n  x : LIST [1:2] INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#4 optional_flag=F\n"
     "#4 list_type lower=1 upper=2 unique_flag=F\n",
     "3:18 error: Expected OF after an aggregation type, not 'INTEGER;'; the rest of the source "
     "is ignored.\n",
     true},
    {"a qualifier other than SELF",
     "ENTITY p;\n  other\\x : INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "3:3 error: Expected SELF before '\\', not 'other'; the rest of the source is ignored.\n",
     true},
    {"a second word after an attribute name",
     "ENTITY p;\n  a b : INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='a' optional_flag=F\n",
     "3:5 error: Expected ':' after the attribute name, not 'b'; the rest of the source is "
     "ignored.\n",
     true},
    {"SELF without its \\",
     "ENTITY p;\n  SELF x : INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "3:8 error: Expected '\\' after SELF, not 'x'; the rest of the source is ignored.\n",
     true},
    {"a word after ABSTRACT",
     "ENTITY p ABSTRACT ONEOF (q);\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=() uniqueness_rules=() complex=F "
     "instantiable=F independent=T where_rules=() parent_schema=#1\n",
     "2:19 error: Expected SUPERTYPE, SUBTYPE or ';' after ABSTRACT, not 'ONEOF'; the rest of the "
     "source is ignored.\n",
     true},
    {"a word other than RENAMED after a redeclared attribute",
     "ENTITY p;\n  SELF\\q.a AS b : INTEGER;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=() uniqueness_rules=()" FLAGS
     "#3 entity_definition name='q' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "3:8 warning: The entity 'q' is referenced but never declared.\n"
     "3:12 error: Expected RENAMED or ':' after the redeclared attribute, not 'AS'; the rest of "
     "the source is ignored.\n",
     true},
    {"an unknown header word",
     "ENTITY p FOO;\nEND_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=() uniqueness_rules=()" FLAGS,
     "2:10 error: Expected ABSTRACT, SUPERTYPE, SUBTYPE or ';' after the entity name, not 'FOO'; "
     "the rest of the source is ignored.\n",
     true},
    {"an ENTITY named like a TYPE stops the parse",
     "TYPE x = INTEGER; END_TYPE;\nENTITY x; END_ENTITY;",
     "#2 defined_type name='x' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 integer_type\n",
     "3:8 error: 'x' is declared as TYPE and cannot also be an ENTITY; the rest of the source is "
     "ignored.\n",
     true},
    {"numbers beyond the 32-bit range in explicit, derived and inverse attributes: clamped, "
     "with a warning at each",
     "ENTITY p;\n  x : LIST [0:5000000000] OF STRING(99999999999);\n  owner : p;\nDERIVE\n"
     "  d : SET [-3000000000:1] OF INTEGER := x;\nINVERSE\n  i : SET [0:4294967296] OF p FOR owner;\n"
     "END_ENTITY;",
     "#2 entity_definition name='p' supertypes=() attributes=(#3,#6,#7,#10) uniqueness_rules=()" FLAGS
     "#3 explicit_attribute name='x' domain=#4 optional_flag=F\n"
     "#4 list_type lower=0 upper=2147483647 element_type=#5 unique_flag=F\n"
     "#5 string_type width=2147483647 fixed_width=F fixed_length=F\n"
     "#6 explicit_attribute name='owner' domain=#2 optional_flag=F\n"
     "#7 derived_attribute name='d' domain=#8\n"
     "#8 set_type lower=-2147483648 upper=1 element_type=#9\n"
     "#9 integer_type\n"
     "#10 inverse_attribute name='i' domain=#2 inverted_attr=#6 min_cardinality=0 "
     "max_cardinality=2147483647\n",
     "3:15 warning: The number '5000000000' is outside the 32-bit integer range; 2147483647 is "
     "stored.\n"
     "3:37 warning: The number '99999999999' is outside the 32-bit integer range; 2147483647 is "
     "stored.\n"
     "6:12 warning: The number '-3000000000' is outside the 32-bit integer range; -2147483648 is "
     "stored.\n"
     "8:14 warning: The number '4294967296' is outside the 32-bit integer range; 2147483647 is "
     "stored.\n",
     false},
    {"a uniqueness rule names the attribute that FOR named ahead of a later supertype",
     "ENTITY holder;\nINVERSE\n  items : SET [0:?] OF item FOR owner;\nEND_ENTITY;\n"
     "ENTITY item SUBTYPE OF (thing);\nUNIQUE\n  ur1 : owner;\nEND_ENTITY;\n"
     "ENTITY thing;\n  owner : holder;\nEND_ENTITY;",
     "#2 entity_definition name='holder' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 inverse_attribute name='items' domain=#4 inverted_attr=#7 min_cardinality=0\n"
     "#4 entity_definition name='item' supertypes=(#5) attributes=() uniqueness_rules=(#6)" FLAGS
     "#5 entity_definition name='thing' supertypes=() attributes=(#7) uniqueness_rules=()" FLAGS
     "#6 uniqueness_rule label='ur1' attributes=(#7)\n"
     "#7 explicit_attribute name='owner' domain=#2 optional_flag=F\n",
     "", false},
    {"SELF\\a.x in b is the attribute that FOR b.x created before b was declared",
     "ENTITY h;\nINVERSE\n  i : SET OF b FOR b.x;\nEND_ENTITY;\nENTITY a;\n  x : h;\nEND_ENTITY;\n"
     "ENTITY b SUBTYPE OF (a);\n  SELF\\a.x : h;\nEND_ENTITY;",
     "#2 entity_definition name='h' supertypes=() attributes=(#3) uniqueness_rules=()" FLAGS
     "#3 inverse_attribute name='i' domain=#4 inverted_attr=#5 min_cardinality=0\n"
     "#4 entity_definition name='b' supertypes=(#6) attributes=(#5) uniqueness_rules=()" FLAGS
     "#5 explicit_attribute name='x' domain=#2 optional_flag=F redeclaring=#7\n"
     "#6 entity_definition name='a' supertypes=() attributes=(#7) uniqueness_rules=()" FLAGS
     "#7 explicit_attribute name='x' domain=#2 optional_flag=F\n",
     "", false},
};

#undef FLAGS

// The dump's inverse flag is left out of the comparison: its value is checked
// on its own below, under the dictionary's attribute name.
std::string withoutDuplicatesFlag(const std::string& dump) {
  // The alternatives match the flag's name with one p or with two, so the comparison holds for
  // either spelling. The blank in front belongs to the match: a line ending in 'min_cardinality=0
  // duplicates=F' would become 'min_cardinality=0', with no blank left over to upset the exact
  // comparison. The pattern is static, so it is built once and not again for each row.
  static const std::regex flag(" d(u|up)plicates=[TF]");
  // regex_replace changes each match and not just the first, which a dump with several inverse
  // attributes needs, such as the one with owners, keeper and visits. A dump without the flag
  // comes back unchanged, so rows without INVERSE can go through the same path.
  return std::regex_replace(dump, flag, "");
}

// The fixture holds nothing. The results of a row are the returned model and the globals
// g_diagnostics and g_topState, which the next compile fills anew, so a test must read them before
// it compiles another source. Rows do not build on each other, and a name such as p or a can be
// declared afresh in each.
class EntityMachineTest : public ::testing::TestWithParam<EntityCase> {};

// Numbers follow creation, so a row also fixes when an instance is made. In 'a, b : INTEGER' the
// attributes are #3 and #4 and their common type is #5, since the type is read after the names. In
// 'SUBTYPE OF (shape, named)' the supertypes become #3 and #4 at once, ahead of the attribute #5
// that shape's later declaration adds. A redeclared attribute is an instance of its own: in disc,
// radius is #6 with redeclaring=#3, while the original keeps its type #4. Creating the same
// instances in another order fails these rows even when the references are right.
TEST_P(EntityMachineTest, BuildsTheEntity) {
  // An attribute named by FOR may come from a supertype. In 'SET [0:?] OF item FOR owner', where
  // the supertype thing declares owner later, inverted_attr ends at thing's attribute #6 and
  // item's own list is empty. If nobody declares it, owner stays in item as #5 without a domain,
  // and a warning points at 4:33. When a uniqueness rule in item names owner too, the rule and the
  // inverse attribute must both end at thing's attribute, #7 in that row.
  const EntityCase& c = GetParam();
  // Attribute order is separate from creation order. Where FOR y names an attribute of p ahead of
  // p's declaration, y is #6; later z takes position 0 as #7 and y position 1, so the list reads
  // (#7,#6). In sq the redeclared area #6 is appended, and d then goes to the front: (#8,#6).
  // Replaced placeholders leave no gap in the numbers: for 'x : t; y : INTEGER;' with TYPE t
  // further down, y is #4, its type #5 and t #6, and the domain of x is #6.
  const SdaiModel model = compileDeclarations(c.declarations);
  // The schema line is the same for each row and is put in front here. A value that the parser
  // does not store is simply absent: [1:?] and [ 1 : n ] show lower=1 and no upper,
  // REAL(SIZEOF(x)) shows no precision, while a SET without bounds shows lower=0. A literal number
  // beyond the 32-bit range is stored, but clamped: [0:5000000000] gives upper=2147483647, and a
  // lower bound of -3000000000 gives -2147483648.
  EXPECT_EQ(withoutDuplicatesFlag(dumpDictionary(model)),
            std::string("#1 schema_definition name='s'\n") + c.dump)
      << c.what;
  EXPECT_EQ(describeDiagnostics(inSourceOrder(g_diagnostics)), c.diagnostics) << c.what;
  // An error need not end the parse. An inherited name written without its SELF qualifier is an
  // error at 6:3, yet the attribute y after it is still built, and dead is false. At a dead end
  // the instances made so far stay in the dump: 'LIST [1:2] INTEGER' leaves a list_type with both
  // bounds but no element_type, and 'a b : INTEGER' leaves a without a domain. An ENTITY refused
  // because a TYPE has its name adds no instance at all.
  EXPECT_EQ(g_topState == kTopDead, c.dead) << c.what;
}

// GoogleTest numbers the rows from 0 by their place in the table, so a row put in the middle
// changes the test names of those after it; c.what in the failure text tells which row it was. The
// rows for WHERE declare a second entity q after p. It gets into the dump only if the parser
// leaves the WHERE clause at the right place, while the rules themselves leave no trace, as
// where_rules=() shows.
INSTANTIATE_TEST_SUITE_P(Cases, EntityMachineTest, ::testing::ValuesIn(kEntityCases));

// A dead end met at a word's first letter names the whole word, up to where
// it ends, also at the end of the source.
TEST(EntityMachineTest, ADeadEndNamesTheWholeWordItMet) {
  // The type has no name because only this test uses it. The sources end the unexpected word in
  // different ways: 'widget' before a semicolon, 'widget_2' before a bracket, with the underscore
  // and the digit belonging to the word, 'widget' at the very end of the source, and '(' alone,
  // which is quoted as one character without the 3 that follows it.
  const struct {
    const char* declarations;
    // Holds errors only, so warnings that a broken source may also give do not have to be listed.
    const char* diagnostic;
  } cases[] = {
      {"ENTITY e;\n  SELF widget;\nEND_ENTITY;",
       "3:8 error: Expected '\\' after SELF, not 'widget'; the rest of the source is ignored.\n"},
      {"TYPE t = INTEGER widget_2(x);\nEND_TYPE;",
       "2:18 error: Expected ';' after the underlying type, not 'widget_2'; the rest of the source is "
       "ignored.\n"},
      {"TYPE t = INTEGER widget",
       "2:18 error: Expected ';' after the underlying type, not 'widget'; the rest of the source is "
       "ignored.\n"},
      {"TYPE t = INTEGER (3);\nEND_TYPE;",
       "2:18 error: Expected ';' after the underlying type, not '('; the rest of the source is "
       "ignored.\n"},
  };
  // The sources run one after another in a single test. The checks use EXPECT and print the
  // declarations, so one failing source does not keep the others from being tried and can be told
  // apart in the output.
  for (const auto& c : cases) {
    // The schema line is put in front by hand and nothing is added behind. In the third source the
    // text must stop directly after the last letter of widget; a line feed there would end the
    // word and leave the end of the source untested.
    compileText(std::string("SCHEMA s;\n") + c.declarations);
    // Starts empty for each source. If no error is raised it stays empty and the comparison fails,
    // since each source here expects one.
    std::string errors;
    // The list must hold only the findings of the compile just made; an error kept from the source
    // before would be collected here as well and fail the comparison.
    for (const SourceProblem& d : g_diagnostics) {
      // describeDiagnostics takes a list and ends each line with a line feed, so a list of one
      // gives one full line and the lines can be joined as they come. A second error would add a
      // line and fail the comparison, which also checks that no further error follows the dead
      // end.
      if (d.severity == Severity::Error) errors += describeDiagnostics({d});
    }
    EXPECT_EQ(errors, c.diagnostic) << c.declarations;
    // The message says that the rest of the source is ignored; this checks that the parser's state
    // agrees with it.
    EXPECT_EQ(g_topState, kTopDead) << c.declarations;
  }
}

// The inverse attribute's flag: true for BAG only.
TEST(EntityMachineTest, InverseDuplicatesFlag) {
  // One inverse attribute of each form, all for the same attribute a: a SET with bounds, a BAG
  // without bounds and a single entity. They are created in the order s, b, one, and the checks
  // below go by that order and not by name.
  const SdaiModel model = compileText(
      "SCHEMA s;\nENTITY p;\n  a : p;\nINVERSE\n  s : SET [0:?] OF p FOR a;\n  b : BAG OF p FOR a;\n"
      "  one : p FOR a;\nEND_ENTITY;\n");
  // The extent lists the inverse attributes of the model alone, so the explicit attribute a is not
  // among them and needs no filter.
  SdaiAggr inverses = sdaiGetEntityExtentBN(model, "inverse_attribute");
  // ASSERT and not EXPECT: the loop reads places 0 to 2, which exist only if there are three
  // members.
  ASSERT_EQ(sdaiGetMemberCount(inverses), 3);
  // By position: s is a SET and gives 0, b is a BAG and gives 1, and one has no aggregate and
  // gives 0. With the BAG in the middle, the row also shows that a flag is not carried over from
  // one attribute to the next.
  const SdaiInteger expected[] = {0, 1, 0};
  for (SdaiInteger i = 0; i < 3; ++i) {
    SdaiInstance inverse = 0;
    // Members are counted from 0 here, unlike the instances in a dump, which start at #1.
    sdaiGetAggrByIndex(inverses, i, sdaiINSTANCE, &inverse);
    // Neither 0 nor 1. If the call stored nothing, a start value of 0 would pass for a correct
    // false with the SET and the single entity; -1 fails all three checks.
    SdaiInteger flag = -1;
    // The flag is asked for by the dictionary's attribute name, with one p. The table rows drop it
    // through withoutDuplicatesFlag, so a wrong value there goes unnoticed and this check has to
    // catch it.
    sdaiGetAttrBN(inverse, "duplicates", sdaiBOOLEAN, &flag);
    EXPECT_EQ(flag, expected[i]) << "inverse " << i;
  }
}

}  // namespace
