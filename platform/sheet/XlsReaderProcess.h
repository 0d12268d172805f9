#pragma once
// .xls workbooks are read in a process of their own. FreeXL parses the file's binary records in
// C and a hostile file can make it read or write outside its buffers; in the reader program such
// a fault ends that program only, and the client gets a plain "cannot read the file" failure.
//
// The client side starts the reader program (lib/XlsReader beside the client), passing it no
// descriptor but the three standard ones. The reader answers over its standard output with one
// record (a QDataStream head; a sheet's rows follow as SheetRowsAnswer.h has them) and exits 0;
// any other end (a crash, a signal, an abort by a sanitizer, a cut, garbled or oversized answer)
// is a failed read. The client takes a sheet's rows as they arrive, into the rows it keeps.
//
// The calling thread starts the reader and waits for it, any thread (one Qt did not start too).
// While a read's cancel flag is current on that thread (ReadCancel.h: an import's reading
// thread), the wait looks at the flag every few milliseconds and a given-up read ends the reader
// at once.
#include "platform/sheet/SheetRowsAnswer.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::sheet {

// The reader program's file name in the client's program folder.
inline constexpr const char* kXlsReaderProgram = "XlsReader";

// The reader's exit code when a sheet's rows turn out too large once some have gone out (their
// texts past kMaxSheetTextUnits, or past the memory the reader may take).
inline constexpr int kXlsReaderTooLargeExit = 3;

// A reader that has not answered within this time is ended and the file counts as unreadable
// (a hostile workbook can keep FreeXL busy for as long as it likes).
inline constexpr int kXlsReaderTimeoutMs = 60 * 1000;

// The most the client takes of a sheet's rows for a workbook of `workbookSize` bytes: the lower
// of what any .xls sheet can make and what a workbook of that size can need. A reader that
// announces or writes more is ended and the workbook counts as too large. The answer holds each
// cell as the 4-byte index of its text and each distinct text once (SheetRowsAnswer.h): its
// 4-byte length, its UTF-16 and a '\0'.
// - Whatever the size (kXlsAnswerBound): a block head for each of kMaxXlsRows rows at most and
//   the end (16 bytes each, and the column count), kMaxXlsRows row counts, 2^24 cells and as many
//   texts of at most kMaxXlsTextLength characters and a '\0' (SheetRowsAnswer.h refuses any count
//   past those): (2^16 + 1) * 16 + 4 + (2^16 + 2 * 2^24) * 4 + 2^24 * 2^16 * 2 bytes, some 2 TiB.
//   That bounds the counts, not the text: the text is bounded by the workbook it stands for, below.
// - The floor holds the indices and row counts of the fullest sheet (kMaxSheetCells cells and
//   kMaxXlsRows rows, 4 bytes each: 64.25 MiB) and the heads, in a megabyte (the reader starts a
//   block every 65,536 cells or million characters: a few thousand heads at most): empty cells inside
//   rows cost the file almost nothing (2 bytes a cell in a MULBLANK record).
// - Each distinct text stands for bytes of the workbook of its own. A stored text takes at least
//   a byte a character and 3 bytes of head, against 2 bytes a character and 6 of length and '\0'
//   in the answer: at most 2 answer bytes a byte. A number takes at least 6 bytes (a cell of a
//   MULRK record) and reads as at most 24 characters (a double such as -2.2250738585072014e-308;
//   FreeXL's dates and times are shorter): 4 + 48 + 2 = 54 answer bytes, 9 a byte. 16 a byte
//   leaves a margin over both.
// Whatever it announces, the client holds only what has arrived, at most about twice over.
inline constexpr qint64 kXlsAnswerBound = (qint64(kMaxXlsRows) + 1) * 16 + 4 + ((qint64(kMaxXlsRows) + 2 * kMaxSheetCells) * 4)
                                          + kMaxSheetCells * (qint64(kMaxXlsTextLength) + 1) * 2;
inline constexpr qint64 kXlsAnswerFloor = (kMaxSheetCells + kMaxXlsRows) * 4 + (qint64(1) << 20);
inline constexpr qint64 kXlsAnswerBytesPerWorkbookByte = 16;
qint64 XlsReaderAnswerCeiling(qint64 workbookSize);

// A listing: the workbook's sheet names, as QDataStream writes a list of strings (a 4-byte count,
// then each name's 4-byte length in bytes and its UTF-16).
// - A sheet is named by a BOUNDSHEET record of at least 12 bytes (a 4-byte record head, the
//   sheet's place, state and kind, the name's length and flags): a workbook of n bytes holds at
//   most n / 12 sheets, and FreeXL counts them in 16 bits (at most 65,536).
// - A name's length is held in 8 bits: at most 255 characters (UTF-16 units: a BIFF8 name is
//   UTF-16, an older one's characters take a byte or two each).
// A listing of more sheets or a longer name is garbled, and is refused before it is decoded.
inline constexpr qint64 kXlsSheetRecordBytes = 12;
inline constexpr qint64 kMaxXlsSheets = 65536;
inline constexpr qint64 kMaxXlsSheetNameLength = 255;
qint64 XlsMaxSheets(qint64 workbookSize);
// The most the client takes of any answer but a sheet's rows (a listing, or a failure's reason,
// which is a line): taken whole once the reader has ended, it is held to the listing of the most
// sheets with the longest names the workbook can have, and 64 KiB for the reason (a 17 KB
// workbook: under 1 MB, where a sheet's rows may take 65 MiB).
inline constexpr qint64 kXlsShortAnswerFloor = 64 * 1024;
qint64 XlsShortAnswerCeiling(qint64 workbookSize);

// The worksheets of an .xls workbook in the workbook's order (hidden ones too), read by the
// reader program. False with `error` set for a file that cannot be read.
bool ListXlsSheets(const QString& path, QStringList& names, QString* error);

// A one-sheet workbook's sheet, read with its listing.
struct XlsOnlySheet {
    bool read = false; // the workbook has one sheet, and its read was made
    bool ok = false;   // the read gave the rows; else `error` says why
    SheetRows rows;
    QString error;
};

// Lists the workbook's sheets as ListXlsSheets does and, when it has only one, reads that sheet as
// ReadXlsSheet does, in the same run of the reader (each run parses the whole workbook). False
// (with `error` set) only when the workbook could not be listed; a failure of the only sheet's
// rows is told in `only`.
bool ListXlsSheetsReadingOnlyOne(const QString& path, QStringList& names, XlsOnlySheet& only, QString* error);

// The cells of the worksheet `sheetName` names (an entry as the dialogs list it, "Sheet1$"; see
// FindSheet in SheetNames.h) as text (see XlsWorkbook::ReadRows), read by the reader program,
// which opens the workbook once for both.
bool ReadXlsSheet(const QString& path, const QString& sheetName, SheetRows& rows, QString* error);

// Runs another reader program in place of <program folder>/XlsReader (tests, whose binaries do
// not live in the client's folder). An empty path restores the default.
void SetXlsReaderProgram(const QString& path);
// Gives the reader another time limit (tests); 0 restores kXlsReaderTimeoutMs.
void SetXlsReaderTimeout(int milliseconds);

// The reader program's side: `args` are its arguments after the program name: "<path>" (list
// the sheets), "<path> <sheet name>" (read the sheet that name finds) or "<path> ''" (list the
// sheets; a workbook of one sheet answers with that sheet's name and rows instead). Writes the
// answer to standard output and returns the exit code. `confine`, when given, runs with the workbook's path
// once standard output is open and before the workbook is; when it fails, its reason is the answer
// and nothing is read.
int ServeXlsReaderRequest(const QStringList& args,
                          const std::function<bool(const QString& workbook, QString* error)>& confine = {});

} // namespace platform::sheet
