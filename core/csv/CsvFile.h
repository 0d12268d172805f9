#pragma once
// A line reader for comma-separated text files, as the imports read them.
//
// The reader works on text, never on bytes: the caller picks the encoding. Three sources:
//   - SetText(text): text that is already decoded (for example a file whose bytes the caller
//     decoded after looking at its byte-order mark, as UTF-8 or as GB18030);
//   - SetDevice(device, encoding): an open QIODevice read line by line and decoded on the way
//     with one stateful decoder (any encoding whose line feed is the single byte 0x0A: UTF-8,
//     Latin-1, System; for GB18030 or UTF-16 decode first and use SetText);
//   - Open(path, encoding): opens the file read-only and reads it like SetDevice.
// A UTF-8 byte-order mark at the start of a device is dropped; in SetText the caller strips it.
//
// Lines end at "\n"; a "\r" right before it is dropped, so CRLF files read like LF files. A last
// line without a line feed is still a line; text that ends with "\n" has no empty line after it.
//
// ReadCsvLine reads one record (a line, or several when a quoted field holds line breaks) and
// splits it into fields:
//   - a field that starts with '"' is quoted: it runs to the closing '"', a doubled '""' inside
//     stands for one '"', and the one character after the closing quote (normally the comma) is
//     skipped whatever it is; a quoted field may hold commas and line breaks (kept in its text as
//     they stand, "\r\n" or "\n"), so the record then ends at the line end after its closing
//     quote; a quote that no later quote closes runs to its own line's end only;
//   - any other field runs to the next ',' (skipped) or the line's end;
//   - an empty line gives no field, a line ending with ',' gives no empty last field, and fields
//     are never trimmed.
// The field list is reused: existing elements are overwritten, missing ones appended and surplus
// ones removed, so a shorter line after a longer one leaves no stale fields. From a device, a
// field string that no one else shares is refilled in place when it has room, one a caller kept
// a copy of is not. From text, every field is a new string that shares the text's buffer, ended
// by a '\0' written over its separator: a whole file costs no allocation per field (a field a
// caller keeps holds that buffer; changing it copies it out as any shared string does).
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <vector>

namespace core {

class CsvFile {
public:
    CsvFile() = default;
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // Opens `path` for reading (the path is stored, see GetFilePath); false when it cannot be opened.
    bool Open(const QString& path, QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // Reads from an open device the caller keeps alive for as long as lines are read.
    void SetDevice(QIODevice* device, QStringConverter::Encoding encoding = QStringConverter::Utf8);
    // Reads from decoded text.
    void SetText(const QString& text);
    // Ends reading and closes a file opened by Open.
    void Close();

    void SetFilePath(const QString& path) { m_path = path; }
    QString GetFilePath() const { return m_path; }

    // Reads the next line without its line end, quotes or not; false at the end of the source.
    bool ReadLine(QString& line);
    // Reads the next record and splits it into `fields`; false at the end of the source.
    bool ReadCsvLine(QStringList& fields);

    // For text set by SetText only (false for a device): the next record's fields as views into
    // the reader's text (Text()), each ended by a '\0' written over its separator, no string
    // made. The views stay valid while that text lives.
    bool ReadCsvLine(std::vector<QStringView>& fields);
    // The text being read (its separators turn into '\0' as lines are read).
    const QString& Text() const { return m_text; }

    // The splitting rule on its own, for the first record of a text already in hand.
    static void SplitCsvLine(QStringView line, QStringList& fields);

private:
    // Splits the record that starts at `begin` into the sink's fields and returns where the next
    // one starts; null when it may go on past `end` (`more`: the source has text after `end`).
    template <typename FieldSink>
    static const QChar* Split(const QChar* begin, const QChar* end, bool more, FieldSink& sink);
    // The next record of the source into `sink`; false at the source's end.
    template <typename FieldSink>
    bool ReadRecord(FieldSink& sink);
    // A device's next lines appended to m_text (the text already read dropped); false when the
    // device has none.
    bool ReadMore();
    bool DeviceHasMore() const;
    // Text set by SetText gets a buffer of its own before fields are cut from it.
    void MakeTextWritable();

    void Reset();

    QString m_path;
    std::unique_ptr<QFile> m_file;   // owned when opened by path
    QIODevice* m_device = nullptr;   // the source device, owned or not
    bool m_deviceEnded = false;      // the device gave no more lines
    QStringDecoder m_decoder;
    QString m_text;                  // the source text, or what was read of the device and not yet split
    qsizetype m_textPos = 0;
    bool m_textWritable = false;     // m_text is ours alone: fields are cut from it in place
    bool m_hasText = false;
};

} // namespace core
