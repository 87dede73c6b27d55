"""The schemas' dictionary through the module: entities, supertypes,
attributes of every kind with their domains, and defined types."""
import pytest

import stepsdai
from conftest import AP214, VALUES_SCHEMA


@pytest.fixture(scope="module")
def schema():
    stepsdai.load_schema(VALUES_SCHEMA)
    return stepsdai.schema("P21_VALUES")


def test_entities_with_supertypes_and_abstract_flags(schema):
    entities = schema.entities
    assert list(entities) == ["item", "point", "line", "sample", "shape", "circle", "coloured", "unit_circle"]
    assert entities["point"].supertypes == [entities["item"]]
    assert entities["item"].abstract and not entities["point"].abstract
    assert schema.entity("UNIT_CIRCLE").supertypes == [entities["circle"]]
    with pytest.raises(KeyError):
        schema.entity("no_such_entity")


# (entity, attribute, kind, optional, domain)
ATTRIBUTES = [
    ("point", "coordinates", "explicit", False, "LIST [1:3] OF REAL"),
    ("point", "starts", "inverse", False, "SET [0:?] OF line FOR start_point"),
    ("sample", "x", "explicit", True, "item_select"),
    ("sample", "nested", "explicit", False, "LIST [0:?] OF LIST [0:?] OF INTEGER"),
    ("sample", "slots", "explicit", False, "ARRAY [1:3] OF OPTIONAL point"),
    ("unit_circle", "radius", "derived", False, "REAL"),
]


@pytest.mark.parametrize("entity,attribute,kind,optional,domain", ATTRIBUTES)
def test_attributes_carry_their_kind_and_domain(schema, entity, attribute, kind, optional, domain):
    found = schema.entity(entity).attribute(attribute)
    assert (found.name, found.kind, found.optional, found.domain) == (attribute, kind, optional, domain)
    assert found.entity == schema.entity(entity)


def test_inherited_attributes_are_found_and_own_ones_listed(schema):
    line = schema.entity("line")
    assert [a.name for a in line.attributes] == ["start_point", "end_point"]
    assert line.attribute("name").entity == schema.entity("item")


def test_defined_types_and_their_underlying_types(schema):
    types = schema.types
    assert types["colour"].underlying == "ENUMERATION OF (red, green, blue)"
    assert types["measure_value"].underlying == "SELECT (length_measure, count_measure, label)"
    assert types["label_list"].underlying == "LIST [1:?] OF label"
    assert types["length_measure"].underlying == "REAL"


def test_every_known_schema_is_listed_and_a_large_one_reads_whole():
    stepsdai.load_schema(AP214)
    names = [n.lower() for n in stepsdai.schema_names()]
    assert "automotive_design" in names and "sdai_dictionary_schema" in names
    ap214 = stepsdai.schema("automotive_design")
    point = ap214.entity("cartesian_point")
    assert point.attribute("coordinates").domain == "LIST [1:3] OF length_measure"
    assert [s.name for s in point.supertypes] == ["point"]
    assert all(e.name == name for name, e in ap214.entities.items())
    with pytest.raises(KeyError):
        stepsdai.schema("no_such_schema")
