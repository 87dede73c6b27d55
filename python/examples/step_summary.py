#!/usr/bin/python3
"""Prints what an exchange file holds: its products, then how many instances
of each entity it has, most first.

    PYTHONPATH=build/python python3 python/examples/step_summary.py FILE.stp [--schema S.exp]...
"""
import argparse
import collections
import sys

import stepsdai


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file")
    parser.add_argument("--schema", action="append", default=[], help="an EXPRESS file to load first")
    args = parser.parse_args()
    try:
        model = stepsdai.open(args.file, schemas=args.schema)
    except stepsdai.Error as error:
        print(error, file=sys.stderr)  # FILE:LINE:COLUMN: error: text
        return 1
    for warning in model.warnings:
        print(warning, file=sys.stderr)

    print(f"{args.file}: {len(model)} instances of schema {model.schema_name}")
    if "product" in model.schema.entities:
        for product in model.instances("product"):
            print(f"product #{product.number} {product.id!r} {product.name!r}")
    counts = collections.Counter(instance.type for instance in model)
    for entity, count in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
        print(f"{count:8} {entity}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
