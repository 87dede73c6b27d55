"""Changing models through the module: puts checked against the schema and
refused without loss, instances made and removed, models written and read
back, stale handles refused."""
import pathlib
import re
import subprocess
import sys

import pytest

import stepsdai
from conftest import AP214, AP214_FILES, VALUES_FILE, VALUES_SCHEMA, sdai_tool


@pytest.fixture
def values():
    model = stepsdai.open(VALUES_FILE, schemas=[VALUES_SCHEMA])
    yield model
    model.close()


# (attribute, value put, value read back)
ACCEPTED = [
    ("i", 12, 12),
    ("r", 3, 3.0),                      # an integer where a REAL is expected
    ("n", 2.5, 2.5),
    ("s", "ünï \u4e2d", "ünï \u4e2d"),
    ("b", stepsdai.Binary("2ab"), stepsdai.Binary("2AB")),
    ("f", False, False),
    ("l", stepsdai.UNKNOWN, stepsdai.UNKNOWN),
    ("l", True, True),
    ("c", "BLUE", "blue"),              # an item in any case, read as the schema spells it
    ("m", stepsdai.Typed("LABEL", "x"), stepsdai.Typed("label", "x")),
    ("m", 7, stepsdai.Typed("count_measure", 7)),  # the select's member that takes it
    ("nested", [[1], [], [2, 3]], ((1,), (), (2, 3))),
    ("tags", ("p", "q"), ("p", "q")),
    ("v", stepsdai.Typed("label_list", ["y", "z"]), stepsdai.Typed("label_list", ("y", "z"))),
    ("x", None, None),
]


@pytest.mark.parametrize("attribute,put,read", ACCEPTED, ids=lambda v: repr(v)[:30])
def test_a_value_the_domain_admits_is_put_and_read_back(values, attribute, put, read):
    sample = values["#4"]
    setattr(sample, attribute, put)
    assert getattr(sample, attribute) == read


# (attribute, value refused)
REFUSED = [
    ("i", "twelve"),
    ("i", 2.5),
    ("i", 2 ** 70),
    ("r", float("nan")),                # no exchange file can hold it
    ("n", float("-inf")),
    ("s", 5),
    ("s", "nul\x00inside"),
    ("s", "\udcff"),                   # a lone surrogate cannot be written as UTF-8
    ("b", stepsdai.Binary("5AB")),
    ("c", "purple"),
    ("f", stepsdai.UNKNOWN),
    ("m", stepsdai.Typed("colour", "red")),  # not a member of the select
    ("m", stepsdai.Typed("no_such_type", 1)),
    ("m", stepsdai.Typed("label", 5)),          # a typed value holds a value of its type
    ("m", stepsdai.Typed("count_measure", "7")),
    ("m", stepsdai.Typed("measure_value", 1.0)),  # a select's own name never types a value
    ("x", stepsdai.Typed("item_select", stepsdai.Typed("label", "t"))),
    ("v", stepsdai.Typed("colour", None)),
    ("nested", [[1], ["a"]]),            # one bad member refuses the whole aggregate
    ("tags", ["a", "a"]),               # a set never repeats a member
    ("slots", [1, 2, 3]),
    ("x", stepsdai.DERIVED),
]


@pytest.mark.parametrize("attribute,put", REFUSED, ids=lambda v: repr(v)[:30])
def test_a_value_the_domain_refuses_raises_and_loses_nothing(values, attribute, put):
    sample = values["#4"]
    before = getattr(sample, attribute)
    with pytest.raises(stepsdai.InvalidValue) as raised:
        setattr(sample, attribute, put)
    assert "#4 sample." + attribute in str(raised.value)
    assert getattr(sample, attribute) == before


def test_puts_outside_explicit_attributes(values):
    with pytest.raises(AttributeError):
        values["#1"].no_such_attribute = 1
    with pytest.raises(stepsdai.InvalidValue, match="takes no value"):
        values["#1"].starts = []           # an inverse
    with pytest.raises(stepsdai.InvalidValue, match="takes no value"):
        values["#6"].radius = 2.0          # derived in unit_circle
    with pytest.raises(TypeError):
        values["#4"].i = object()
    values["#2"]["end_point"] = values["#3"]
    assert values["#3"].starts == ()        # the inverse follows start_point only
    values["#2"].start_point = values["#3"]
    assert values["#3"].starts == (values["#2"],) and values["#1"].starts == ()


def test_create_simple_and_complex_instances_all_or_nothing(values):
    count = len(values)
    point = values.create("POINT", name="n", coordinates=[1, 2])
    assert (point.number, point.coordinates, point.type) == (count + 1, (1.0, 2.0), "point")
    shape = values.create(["coloured", "circle"], id="s", radius=1.5, hue="green")
    assert shape.type == "circle+coloured" and shape.hue == "green"
    for entity, attributes in [("point", {"coordinates": ["a"]}), ("point", {"colour": 1}),
                               ("item", {}), ("no_such_entity", {}), (["point", "no_such_entity"], {})]:
        with pytest.raises((stepsdai.Error, AttributeError)):
            values.create(entity, **attributes)
    assert len(values) == count + 2
    values.remove(point)
    assert len(values) == count + 1 and shape.number == count + 1
    with pytest.raises(stepsdai.Error, match="no longer exists"):
        point.name
    with pytest.raises(stepsdai.Error):
        point.name = "x"


def test_a_closed_model_and_its_instances_are_refused(tmp_path):
    model = stepsdai.open(VALUES_FILE, schemas=[VALUES_SCHEMA])
    point = model["#1"]
    assert repr(model) == f"<stepsdai.Model {VALUES_FILE}: 7 instances of p21_values>"
    model.close()
    assert repr(model) == f"<stepsdai.Model {VALUES_FILE} closed>"
    for use in [lambda: point.name, lambda: point.type, lambda: len(model), lambda: model["#1"],
                lambda: model.instances(), lambda: model.write(tmp_path / "x.stp"), lambda: point.number]:
        with pytest.raises(stepsdai.Error):
            use()
    model.close()  # a second close changes nothing
    assert "removed" in repr(point)


def tool_summary(path, schema):
    run = subprocess.run([sdai_tool(), "read", str(path), "--schema", str(schema)], capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    return run.stdout


def test_a_changed_model_is_written_and_read_back_by_the_module_and_the_tool(tmp_path):
    source = AP214_FILES / "as1-oc-214.stp"
    model = stepsdai.open(source, schemas=[AP214])
    product = model.instances("PRODUCT")[0]
    product.name = "bolt"
    added = model.create("PRODUCT", id="B1", name="bolt", description="", frame_of_reference=[])
    out = tmp_path / "out.stp"
    model.write(out)
    assert re.search(r"^instances 6426$", tool_summary(out, AP214), re.M)
    again = stepsdai.open(out, schemas=[AP214])
    assert len(again) == len(model) == 6426
    assert again[product.number].name == "bolt"
    assert stepsdai.parameters(again[added.number]) == stepsdai.parameters(added)
    for a, b in zip(model, again):
        assert (a.type, a.number) == (b.type, b.number)
    model.close()
    again.close()


def test_the_values_model_survives_a_write_and_read(values, tmp_path):
    out = tmp_path / "values.stp"
    values.write(out)
    again = stepsdai.open(out, schemas=[VALUES_SCHEMA])
    try:
        def plain(value):
            # Instances compare by their numbers across the two models.
            if isinstance(value, stepsdai.Instance):
                return ("#", value.number)
            if isinstance(value, tuple):
                return tuple(plain(v) for v in value)
            if isinstance(value, stepsdai.Typed):
                return (value.type, plain(value.value))
            return value
        for a, b in zip(values, again):
            assert [(n, plain(v)) for n, v in stepsdai.parameters(a)] == \
                [(n, plain(v)) for n, v in stepsdai.parameters(b)]
    finally:
        again.close()


def test_writes_refuse_the_files_the_process_read_but_the_models_own(tmp_path):
    own = tmp_path / "own.stp"
    own.write_bytes(VALUES_FILE.read_bytes())
    model = stepsdai.open(own, schemas=[VALUES_SCHEMA])
    other = stepsdai.open(VALUES_FILE, schemas=[VALUES_SCHEMA])
    model["#1"].name = "saved"
    for refused in [VALUES_FILE, VALUES_SCHEMA]:
        with pytest.raises(stepsdai.Error, match="is the same file as the input") as raised:
            model.write(refused)
        assert raised.value.file == str(refused)
    model.write(own)  # saved over the file it came from
    with stepsdai.open(own, schemas=[VALUES_SCHEMA]) as again:
        assert again["#1"].name == "saved"
    with pytest.raises(stepsdai.Error, match="is the same file as the input"):
        other.write(own)
    model.close()
    other.close()


def test_a_failed_write_names_the_file_and_leaves_nothing(values, tmp_path):
    with pytest.raises(stepsdai.Error) as raised:
        values.write(tmp_path / "no_such_folder" / "x.stp")
    assert raised.value.file == str(tmp_path / "no_such_folder" / "x.stp")
    assert not (tmp_path / "no_such_folder").exists()


def test_random_puts_that_are_accepted_come_back_from_the_file_as_they_were(tmp_path):
    script = pathlib.Path(__file__).with_name("random_puts.py")
    run = subprocess.run([sys.executable, str(script), str(VALUES_SCHEMA), str(VALUES_FILE), str(tmp_path),
                          *map(str, range(1, 41))], capture_output=True, text=True, timeout=600)
    assert run.returncode == 0, run.stdout[-2000:] + run.stderr[-3000:]
    assert len(run.stdout.splitlines()) == 40
