#pragma once
// Damages an .xls workbook on purpose: one record of its workbook stream rewritten in place, by
// Debian's python with olefile.
#include "support/TestSupport.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// Packs patch[3:] by the struct format patch[2] at offset patch[1] of the first record of kind
// patch[0] in the workbook's stream (offset 0 is the record's own kind), e.g. the shared-string
// table's declared text counts: {"0xFC", "4", "<II", count, count}. False with python's error.
inline bool PatchXlsRecord(const QString& path, const QStringList& patch, QString* error)
{
    static const char* const kPatchRecord = R"PY(
import sys, struct, olefile
kind, offset, layout = int(sys.argv[2], 0), int(sys.argv[3]), sys.argv[4]
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
data = bytearray(ole.openstream("Workbook").read())
pos = 0
while pos < len(data):
    found, size = struct.unpack_from("<HH", data, pos)
    if found == kind:
        struct.pack_into(layout, data, pos + offset, *(int(v, 0) for v in sys.argv[5:]))
        break
    pos += 4 + size
else:
    sys.exit("no record of kind 0x%X" % kind)
ole.write_stream("Workbook", bytes(data))
ole.close()
)PY";
    const ProcessResult patched = RunPython(QString::fromUtf8(kPatchRecord), QStringList{path} + patch);
    *error = QString::fromUtf8(patched.err);
    return patched.exitCode == 0;
}

} // namespace testsupport
