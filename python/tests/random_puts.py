"""Random puts into every attribute of a model, then a write and a read:
every value a put accepted must come back from the file as it was, and a
refused put must leave the attribute as it was.

    random_puts.py SCHEMA.exp FILE.stp OUTPUT_FOLDER SEED...

Prints one line per seed; exits non-zero on the first fault.
"""
import pathlib
import random
import sys

import stepsdai

TYPES = ["label", "length_measure", "count_measure", "colour", "measure_value", "item_select", "label_list",
         "list_value", "no_such_type"]
TEXTS = ["", "a", "it's", "back\\slash", "\n\t", "\u00e9\u4e2d\U0001f600", "'", "x" * 300, "RED", "green", "\x7f"]


def random_value(rng, model, depth=0):
    kind = rng.randrange(12 if depth < 3 else 9)
    if kind == 0:
        return None
    if kind == 1:
        return rng.choice([0, 1, -1, 2 ** 63 - 1, -2 ** 63, rng.randrange(-1000, 1000)])
    if kind == 2:
        return rng.choice([0.0, -0.0, 1.5, 1e300, -2.5e-300, 5e-324, 3.141592653589793])
    if kind == 3:
        return rng.choice(TEXTS)
    if kind == 4:
        return stepsdai.Binary(rng.choice(["0", "1F", "3", "0ff", "2ABC", "4", ""]))
    if kind == 5:
        return rng.choice([True, False])
    if kind == 6:
        return stepsdai.UNKNOWN
    if kind == 7:
        return rng.choice(list(model))
    if kind == 8:
        return rng.choice(["red", "BLUE", "Green"])
    if kind == 9:
        return stepsdai.Typed(rng.choice(TYPES), random_value(rng, model, depth + 1))
    return [random_value(rng, model, depth + 1) for _ in range(rng.randrange(4))]


def plain(value):
    """A value comparable across two models: instances by their numbers."""
    if isinstance(value, stepsdai.Instance):
        return ("#", value.number)
    if isinstance(value, tuple):
        return tuple(plain(v) for v in value)
    if isinstance(value, stepsdai.Typed):
        return ("typed", value.type, plain(value.value))
    if isinstance(value, float):
        return repr(value)
    return value


def run(schema, source, folder, seed):
    rng = random.Random(seed)
    model = stepsdai.open(source, schemas=[schema])
    accepted = 0
    for _ in range(300):
        instance = rng.choice(list(model))
        names = [name for name, _ in stepsdai.parameters(instance)]
        name = rng.choice(names)
        value = random_value(rng, model)
        before = plain(instance[name])
        try:
            instance[name] = value
            accepted += 1
        except (stepsdai.Error, TypeError):
            assert plain(instance[name]) == before, f"seed {seed}: a refused {value!r} changed {instance}.{name}"
    out = pathlib.Path(folder) / f"random_puts_{seed}.stp"
    model.write(out)
    again = stepsdai.open(out, schemas=[schema])
    assert len(again) == len(model)
    for a, b in zip(model, again):
        assert [(n, plain(v)) for n, v in stepsdai.parameters(a)] == \
            [(n, plain(v)) for n, v in stepsdai.parameters(b)], f"seed {seed}: {a} reads back otherwise"
    model.close()
    again.close()
    return accepted


if __name__ == "__main__":
    schema, source, folder = sys.argv[1:4]
    for seed in sys.argv[4:]:
        print(f"seed {seed}: {run(schema, source, folder, int(seed))} puts accepted")
