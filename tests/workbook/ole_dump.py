"""Prints every stream of a compound document, as read by olefile, as JSON:
{"streams": {"path/name": [size, sha256 of the bytes]}, "storages": [paths]}.
Usage: ole_dump.py FILE
"""
import hashlib
import json
import sys

import olefile

ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
streams = {}
for path in ole.listdir(streams=True, storages=False):
    name = "/".join(path)
    data = ole.openstream(path).read()
    streams[name] = [len(data), hashlib.sha256(data).hexdigest()]
json.dump({"streams": streams, "storages": ["/".join(p) for p in ole.listdir(streams=False, storages=True)]},
          sys.stdout)
