#!/usr/bin/python3
"""Validates JSON on standard input against a JSON schema file.

Usage: validate-json.py SCHEMA   (exit 0 when valid; else the first errors)
"""
import json
import sys

from jsonschema import Draft202012Validator

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
Draft202012Validator.check_schema(schema)
document = json.load(sys.stdin)
errors = sorted(Draft202012Validator(schema).iter_errors(document), key=lambda e: list(e.absolute_path))
for error in errors[:5]:
    print("/".join(str(p) for p in error.absolute_path) + ": " + error.message, file=sys.stderr)
sys.exit(1 if errors else 0)
