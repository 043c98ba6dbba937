#!/usr/bin/env python3
"""Prints, as JSON, what liblnk (an independent reader of the .lnk format) reads from each file
given on the command line. Exits with 77 when its Python binding is not installed."""
import json
import sys

try:
    import pylnk
except ImportError:
    sys.exit(77)

results = []
for path in sys.argv[1:]:
    link = pylnk.file()
    link.open(path)
    results.append({
        "local_path": link.local_path,
        "network_path": link.network_path,
        "relative_path": link.relative_path,
        "working_directory": link.working_directory,
        "command_line_arguments": link.command_line_arguments,
        "icon_location": link.icon_location,
        "icon_index": link.icon_index,
        "description": link.description,
    })
    link.close()
json.dump(results, sys.stdout)
