#pragma once
// The container of an .xls file: an OLE2 compound document with storages and streams.
//
// The whole document is kept in memory: entries are added by path, a stream's bytes are set,
// and CommitCompoundFile() writes header, tables, directory and streams to a temporary file in
// the target's folder that replaces the target only when every byte was written. A failed or
// abandoned write leaves an existing target untouched and no temporary file behind.
//
// Typical use (what the workbook does):
//   StorageWriter w;
//   if (!w.CreateCompoundFile(path)) ...;        // false: the target's folder cannot take a file
//   w.MakeWorkbookStream();                       // 1
//   w.WriteWorkbookStream(bytes);                 // 1
//   bool ok = w.CommitCompoundFile();
#include "workbook/CompoundLayout.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QSaveFile;

namespace workbook {

// Results of the entry operations.
inline constexpr int kStorageOk = 1;
inline constexpr int kStorageEmptyName = -1;
inline constexpr int kStorageMissing = -2;
inline constexpr int kStorageNoStream = -4;
inline constexpr int kStorageNameTooLong = -5;
inline constexpr int kStorageNameTaken = -6;

inline constexpr int kMaxEntryNameLength = 31;
inline constexpr const char* kWorkbookStreamName = "Workbook";

class StorageWriter {
public:
    StorageWriter();
    ~StorageWriter();
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

    // Starts a new, empty document for `path` (UTF-8 on disk), dropping any previous one.
    // Opens the temporary file beside the target; false when that is impossible (missing
    // folder, a parent that is a regular file, the target is a folder ...).
    bool CreateCompoundFile(const QString& path);
    // Drops the document; anything not committed is discarded and the target stays as it was.
    void CloseCompoundFile();
    bool IsOpen() const { return m_open; }
    QString Path() const { return m_path; }

    // Adds the stream "Workbook" to the current storage. Returns AddDirEntry's result.
    int MakeWorkbookStream();
    // Adds a storage by path (missing storages on the way are created).
    int MakeStorage(const QString& path);
    // Makes a storage current: "." stays, ".." goes up, "\" goes to the root, a leading "\"
    // starts at the root, each component must name a child exactly. 1, or kStorageMissing
    // (the current storage is then unchanged).
    int ChangeStorage(const QString& path);
    // Adds an entry of `type` (storage or stream) by backslash path. 1, kStorageEmptyName,
    // kStorageNameTooLong (over 31 UTF-16 units), kStorageNameTaken, or a storage failure.
    int AddDirEntry(const QString& path, DirEntryType type);

    // Sets the whole content of the stream "Workbook" of the current storage: 1, or
    // kStorageNoStream when the current storage has no such stream.
    int WriteWorkbookStream(QByteArray bytes);
    // Writes the document to the target. May be called again after further changes; each call
    // replaces the whole file. False (target untouched) when not open or any write failed.
    bool CommitCompoundFile();

    // The directory in file order with its tree links, as CommitCompoundFile writes it
    // (start sectors and sizes are filled in while writing).
    std::vector<DirEntry> DirectoryForWriting(std::vector<QByteArray>* streamData) const;

private:
    struct Node;
    Node* FindChild(Node* storage, const QString& name) const;

    QString m_path;
    bool m_open = false;
    std::unique_ptr<QSaveFile> m_file;
    std::vector<std::unique_ptr<Node>> m_nodes; // m_nodes[0] is the root
    Node* m_current = nullptr;
    quint64 m_nextSequence = 0;
};

} // namespace workbook
