#pragma once
// Number lists as files: the text of an imported number file, the mobile numbers in it, and the
// bytes of a saved one.
#include "messaging/RecipientRow.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>

#include <vector>

namespace messaging {

// The text of a number file's bytes: FF FE UTF-16 little-endian, FE FF big-endian, EF BB BF
// UTF-8; without a mark UTF-8 when the bytes are valid UTF-8, else the Chinese ANSI code page
// (GB18030, which covers GBK). The mark is dropped.
QString DecodeNumberFile(const QByteArray& bytes);

// The mobile numbers of a text, one per line: a line is trimmed, turned half-width and trimmed
// again, and counts only when the whole line is a mobile number. Byte-order characters (U+FEFF,
// U+FFFE) are skipped wherever they stand; lines end at "\n" (a "\r" before it goes with the trim).
std::vector<QString> MobileNumbersFromText(QStringView text);

// The rows a number file's bytes give the recipient list, one a number, named as typed numbers
// are: the numbers MobileNumbersFromText picks from DecodeNumberFile's text of the bytes, though
// UTF-8 and little-endian UTF-16 are picked without decoding the file whole. Made for a list of
// millions of numbers off the window's thread, in pieces on as many threads as the machine has
// cores (NumberRows.cpp). With `roomFirst`, the list begins with that many empty rows: room for
// the rows a list already holds, moved in when the two are joined, so that the join makes no new
// memory. None when the file holds no number, or when the read was given up meanwhile
// (platform::sheet::ReadCancelled), which every step looks for as it goes. The numbers of a piece
// share one block of memory, given back whole when the last of them goes. Throws std::bad_alloc
// when memory runs out, once every thread it started has ended.
std::vector<RecipientRow> NumberRowsFromFile(QByteArray bytes, size_t roomFirst = 0);

// Writes a saved number list to `file`: FF FE, then every row's number as stored followed by
// "\r\n", in UTF-16 little-endian. Made and written some 1 MiB at a time: the text of a list of
// millions of numbers is never in memory whole. False when a write failed; throws std::bad_alloc
// when there is no memory for a piece.
bool WriteNumberFile(QIODevice& file, const std::vector<RecipientRow>& rows);

} // namespace messaging
