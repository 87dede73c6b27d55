"""Reading exchange files through the module: the same models as sdai-tool,
every value form, errors with their place, and no crash on any input."""
import random
import re
import subprocess

import pytest

import stepsdai
from conftest import AP214, AP214_FILES, DATA, ROOT, VALUES_FILE, VALUES_SCHEMA, run_python, sdai_tool

CORPUS = sorted(AP214_FILES.glob("*.stp")) + sorted((DATA / "corpus").glob("*/*.stp")) + \
    sorted((DATA / "corpus").glob("*/*.ifc"))


def tool_read(path):
    """sdai-tool read's instance count and schema, or its error text."""
    run = subprocess.run([sdai_tool(), "read", str(path), "--schema", str(AP214)], capture_output=True, text=True)
    if run.returncode != 0:
        return None, None, run.stderr.strip()
    count = int(re.search(r"^instances (\d+)$", run.stdout, re.M).group(1))
    schema = re.search(r"^schema (\S+)", run.stdout, re.M).group(1)  # the name, before any file
    return count, schema, None


@pytest.mark.parametrize("path", CORPUS, ids=lambda p: p.name)
def test_every_corpus_file_reads_as_sdai_tool_reads_it(path):
    count, schema, error = tool_read(path)
    if error is not None:
        with pytest.raises(stepsdai.Error) as raised:
            stepsdai.open(path, schemas=[AP214])
        assert str(raised.value) == error
        return
    model = stepsdai.open(path, schemas=[AP214])
    try:
        assert (len(model), model.schema_name) == (count, schema)
        assert sum(1 for _ in model) == count
    finally:
        model.close()


def data_section(path):
    text = path.read_bytes()
    return text[text.index(b"\nDATA;"):]


@pytest.mark.parametrize("path", [p for p in CORPUS if p.suffix == ".stp"], ids=lambda p: p.name)
def test_a_file_written_by_the_module_holds_the_data_sdai_tool_copy_writes(path, tmp_path):
    copied = tmp_path / "copied.stp"
    # The module's write numbers the instances #1, #2, ...; a copy keeps the
    # file's numbers unless told to renumber.
    run = subprocess.run([sdai_tool(), "copy", str(path), str(copied), "--renumber", "--schema", str(AP214)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        pytest.skip("sdai-tool refuses the file: " + run.stderr.strip())
    written = tmp_path / "written.stp"
    with stepsdai.open(path, schemas=[AP214]) as model:
        model.write(written)
    assert data_section(written) == data_section(copied)


def test_corpus_counts_match_the_manifest():
    # The manifest's counts were taken when the files were collected.
    rows = [line.split("\t") for line in (DATA / "corpus" / "MANIFEST.tsv").read_text().splitlines()[1:]]
    for file, _, instances in rows:
        name = file.split("/")[-1]
        path = AP214_FILES / name if (AP214_FILES / name).exists() else DATA / "corpus" / file
        with stepsdai.open(path, schemas=[AP214]) as model:
            assert len(model) == int(instances), file


@pytest.fixture(scope="module")
def values():
    model = stepsdai.open(VALUES_FILE, schemas=[VALUES_SCHEMA])
    yield model
    model.close()


def test_every_value_form_reads_as_python_values(values):
    sample = values["#4"]
    assert sample.type == "sample"
    assert (sample.i, sample.r, sample.n) == (-7, 2.5, 3)
    assert sample.s == "it's \u00e9"
    assert sample.b == stepsdai.Binary("0FF")
    assert sample.f is True
    assert sample.l is stepsdai.UNKNOWN
    assert sample.c == "green"
    assert sample.m == stepsdai.Typed("length_measure", 1.0)
    assert sample.x == values["#2"]
    assert sample.nested == ((1, 2), (), (3,))
    assert set(sample.tags) == {"a", "b"}
    assert sample.slots == (values["#1"], None, values["#3"])
    assert sample.v == stepsdai.Typed("label_list", ("x",))
    assert values["#7"].i is None
    assert values["#7"].m == stepsdai.Typed("count_measure", 4)
    assert values["#7"].x == stepsdai.Typed("label", "t")
    assert values["#7"].v == stepsdai.Typed("colour", "blue")


def test_attributes_by_name_inherited_inverse_derived_and_complex(values):
    point, line = values["#1"], values["#2"]
    assert point.name == "p" and point["name"] == "p"
    assert point.coordinates == (0.0, 1.5, -2000.0)
    assert line.start_point == point
    assert point.starts == (line,)
    assert values["#3"].starts == ()
    assert values["#6"].radius is stepsdai.DERIVED
    complex_ = values["#5"]
    assert complex_.type == "circle+coloured"
    assert (complex_.radius, complex_.hue, complex_.id) == (2.5, "red", "c")
    assert stepsdai.parameters(point) == [("name", "p"), ("coordinates", (0.0, 1.5, -2000.0))]
    assert {"name", "coordinates", "type", "number"} <= set(dir(point))
    with pytest.raises(AttributeError):
        point.radius
    assert not hasattr(point, "radius")
    with pytest.raises(KeyError):
        point["radius"]


def test_extents_hold_subtypes_in_creation_order(values):
    assert [i.number for i in values.instances("item")] == [1, 2, 3]
    assert [i.number for i in values.instances("shape")] == [5, 6]
    assert len(values.instances("SAMPLE")) == 2
    assert values.instances("point")[-1] == values[3]
    with pytest.raises(KeyError):
        values.instances("no_such_entity")
    for key in ["#0", "#99", 0, "x", "#1x"]:
        with pytest.raises(KeyError):
            values[key]


def test_read_errors_carry_file_line_and_column(tmp_path):
    broken = ROOT / "tests" / "zentor" / "data" / "broken.stp"
    with pytest.raises(stepsdai.Error) as raised:
        stepsdai.open(broken)
    assert (raised.value.file, raised.value.line, raised.value.column) == (str(broken), 9, 29)
    assert "expected ',' or ')'" in raised.value.message

    # A file name with colons of its own is still told from the place.
    odd = tmp_path / "a:1:2.stp"
    odd.write_bytes(broken.read_bytes())
    with pytest.raises(stepsdai.Error) as raised:
        stepsdai.open(odd)
    assert (raised.value.file, raised.value.line, raised.value.column) == (str(odd), 9, 29)

    with pytest.raises(stepsdai.Error) as raised:
        stepsdai.open(tmp_path / "missing.stp")
    assert raised.value.file == str(tmp_path / "missing.stp") and "cannot open" in raised.value.message
    with pytest.raises(stepsdai.Error) as raised:
        stepsdai.open(tmp_path)
    assert raised.value.file == str(tmp_path)

    bad_schema = tmp_path / "bad.exp"
    bad_schema.write_text("SCHEMA s;\nENTITY e;\n  x : ;\nEND_ENTITY;\nEND_SCHEMA;\n")
    with pytest.raises(stepsdai.Error) as raised:
        stepsdai.open(VALUES_FILE, schemas=[bad_schema])
    assert (raised.value.file, raised.value.line) == (str(bad_schema), 3)


def mutations(seed_bytes, rng, count):
    """Byte flips, cuts, repeats and swapped pieces of a seed file."""
    for _ in range(count):
        data = bytearray(seed_bytes)
        for _ in range(rng.randint(1, 4)):
            kind = rng.randrange(4)
            at = rng.randrange(len(data)) if data else 0
            if kind == 0 and data:
                data[at] = rng.choice(b"#$*=(),;.'\"\\0123456789ETFU\x00\xff\n")
            elif kind == 1:
                del data[at:at + rng.randint(1, 40)]
            elif kind == 2:
                data[at:at] = data[at:at + rng.randint(1, 40)]
            else:
                other = rng.randrange(len(data)) if data else 0
                data[at:at + 8], data[other:other + 8] = data[other:other + 8], data[at:at + 8]
        yield bytes(data)


WALK = r"""
import sys, stepsdai
schemas = sys.argv[1].split(",")
for path in sys.argv[2:]:
    try:
        model = stepsdai.open(path, schemas=schemas)
    except stepsdai.Error as error:
        assert error.file, error
        continue
    for instance in model:
        instance.type, instance.number, instance.entity.name
        for name, value in stepsdai.parameters(instance):
            instance[name]
        for attribute in instance.entity.attributes:
            try:
                instance[attribute.name]
            except KeyError:
                pass
    model.close()
print("walked", len(sys.argv) - 2)
"""


def test_fuzz_seeds_and_their_mutations_never_crash_the_module(tmp_path):
    seeds = sorted((ROOT / "tests" / "fuzz" / "seeds" / "exchange_file").glob("*")) + [VALUES_FILE] + \
        sorted(AP214_FILES.glob("s*.stp")) + sorted((ROOT / "tests" / "zentor" / "data").glob("*.stp"))
    rng = random.Random(34)
    inputs = list(seeds)
    for seed in seeds:
        for k, data in enumerate(mutations(seed.read_bytes(), rng, 25)):
            path = tmp_path / f"{seed.stem}_{k}.stp"
            path.write_bytes(data)
            inputs.append(path)
    schemas = ",".join(str(s) for s in [VALUES_SCHEMA, AP214])
    run = run_python(WALK, schemas, *inputs)
    assert run.returncode == 0, run.stderr[-3000:]
    assert run.stdout.strip() == f"walked {len(inputs)}"


def test_a_schema_is_found_by_the_name_the_file_gives():
    # A fresh process, whose session knows no schema of the file yet.
    run = run_python("import sys, stepsdai\n"
                     "m = stepsdai.open(sys.argv[1])\n"
                     "print(len(m), m.schema_name)\n", AP214_FILES / "as1-oc-214.stp")
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["6425", "AUTOMOTIVE_DESIGN"]
