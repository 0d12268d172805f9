#pragma once
// Readers the workbook tests check the writer with: a small compound-document parser of the
// tests' own (independent of the writer's code), a BIFF record splitter, and the real readers
// xlrd, olefile (both through Debian's python) and FreeXL.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "support/TestSupport.h"

namespace workbook {
class XlsBook;
class XlsSheet;
} // namespace workbook

namespace wbtest {

// A new book whose default sheet is renamed to `name`: that sheet.
workbook::XlsSheet* NewNamedBook(workbook::XlsBook& book, const QString& name = QStringLiteral("MyCommBook"));

quint32 U32(const QByteArray& b, qsizetype at);
quint16 U16(const QByteArray& b, qsizetype at);
qint32 I32(const QByteArray& b, qsizetype at);

// A compound document parsed from its bytes.
struct CfbEntry {
    QString name;
    int nameSize = 0;
    int type = 0;
    int colour = 0;
    qint32 left = -1, right = -1, child = -1;
    qint32 start = -2;
    quint32 size = 0;
};

struct CfbFile {
    QByteArray bytes;
    std::vector<qint32> fat;
    std::vector<qint32> miniFat;
    std::vector<quint32> fatSectors; // from the header's slots and the DIFAT sectors
    std::vector<CfbEntry> entries;
    QString error; // empty when the file parsed

    quint32 HeaderU32(int offset) const { return U32(bytes, offset); }
    QByteArray Sector(quint32 n) const { return bytes.mid(512 + qsizetype(n) * 512, 512); }
    // The sectors of a FAT chain, or empty with `error` set on a loop or a bad link.
    std::vector<quint32> Chain(qint32 start, const std::vector<qint32>& table) const;
    QByteArray StreamData(const CfbEntry& e) const;
};

CfbFile ParseCfb(const QByteArray& bytes);

struct BiffRec {
    quint16 code = 0;
    QByteArray data;
    qint64 offset = 0; // stream position of the record header
};
// Splits a stream into records (CONTINUE records stay separate).
std::vector<BiffRec> SplitRecords(const QByteArray& stream);

// What a reader saw in one cell: kind 't' text, 'n' number, 'e' empty.
struct ReadCell {
    char kind = 'e';
    QString text;
    double number = 0.0;
};
struct ReadSheet {
    QString name;
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<ReadCell>> cells;
};
struct ReadBook {
    QString error; // empty when the reader succeeded
    std::vector<ReadSheet> sheets;
};

ReadBook ReadWithXlrd(const QString& path);
ReadBook ReadWithFreeXl(const QString& path);

// olefile's view: stream path -> (size, sha256 hex). error non-empty when olefile failed.
struct OleView {
    QString error;
    QStringList storages;
    std::vector<std::pair<QString, std::pair<qint64, QString>>> streams;
};
OleView ReadWithOlefile(const QString& path);

QString Sha256Hex(const QByteArray& data);
QString ScriptPath(const QString& name);

} // namespace wbtest
