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
// ReadCsvLine splits each line into fields:
//   - a field that starts with '"' is quoted: it runs to the closing '"', a doubled '""' inside
//     stands for one '"', and the one character after the closing quote (normally the comma) is
//     skipped whatever it is; a quoted field may hold commas; without a closing quote it runs to
//     the line's end;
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

    // Reads the next line without its line end; false at the end of the source.
    bool ReadLine(QString& line);
    // Reads the next line and splits it into `fields`; false at the end of the source.
    bool ReadCsvLine(QStringList& fields);

    // For text set by SetText only (false for a device): the next line's fields as views into
    // the reader's text (Text()), each ended by a '\0' written over its separator, no string
    // made. The views stay valid while that text lives.
    bool ReadCsvLine(std::vector<QStringView>& fields);
    // The text being read (its separators turn into '\0' as lines are read).
    const QString& Text() const { return m_text; }

    // The splitting rule on its own, for a line already in hand.
    static void SplitCsvLine(QStringView line, QStringList& fields);

private:
    template <typename FieldSink>
    static void Split(QStringView line, FieldSink& sink);
    // The next line of the text, made writable in place; false at its end.
    bool NextTextLine(QStringView& line);

    void Reset();

    QString m_path;
    std::unique_ptr<QFile> m_file;   // owned when opened by path
    QIODevice* m_device = nullptr;   // the source device, owned or not
    QStringDecoder m_decoder;
    QString m_text;                  // the source text when set by SetText
    qsizetype m_textPos = 0;
    bool m_textWritable = false;     // m_text is ours alone: fields are cut from it in place
    bool m_hasText = false;
};

} // namespace core
