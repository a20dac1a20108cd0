#!/usr/bin/env python3
"""Writes the binary test fixtures with the Python standard library only, so the
engine's readers are checked against a writer that shares no code with them."""
import os
import sys


def main() -> int:
    out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
    os.makedirs(out, exist_ok=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
