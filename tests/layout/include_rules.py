#!/usr/bin/env python3
"""The folders of src/ include one another in one direction only: each may
include the folders listed for it and nothing else, so that no dependency runs
back up (the core knows no study, the field solver no program, nothing the
programs). Prints every include that breaks the rules; exit status 1 if any."""

import pathlib
import re
import sys

CORE = {"model", "input", "electro", "ionflow", "report", "driver", "parallel"}
ALLOWED = {
    **{folder: CORE for folder in CORE},
    "checks": CORE,
    "corona": set(),
    "svg": CORE,
    "studies": CORE | {"checks", "corona", "studies"},
    "exports": CORE | {"checks", "corona", "studies", "svg", "exports"},
    "field": CORE | {"corona", "field"},
    "apps": CORE | {"checks", "corona", "studies", "exports", "svg", "field", "apps"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main(root: pathlib.Path) -> int:
    src = root / "src"
    broken = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == src:
            continue
        folder = path.relative_to(src).parts[0]
        allowed = ALLOWED.get(folder)
        if allowed is None:
            broken.append(f"{path.relative_to(root)}: folder {folder} has no rule")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) not in allowed | {folder}:
                broken.append(f"{path.relative_to(root)}:{number}: {folder} includes {match.group(1)}/")
    # Python binds the studies (and the core); the programs stay its own.
    for path in sorted((root / "python").glob("*.cpp")):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in {"apps"}:
                broken.append(f"{path.relative_to(root)}:{number}: python includes apps/")
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()))
