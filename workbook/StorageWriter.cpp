/*
 * Keeps the whole compound document as an in-memory tree of storage and stream nodes, owned by
 * m_nodes with the root first, and m_current as the storage that relative paths start from.
 * CreateCompoundFile opens the temporary file and makes the root. AddDirEntry and ChangeStorage
 * build and walk the tree, and WriteWorkbookStream sets a stream's bytes. CommitCompoundFile
 * flattens the tree through DirectoryForWriting into sorted entries with tree links and passes
 * them, with the parallel stream data, to WriteCompoundDocument. Every operation refuses while no
 * document is open.
 */
#include "workbook/StorageWriter.h"

#include "core/log/Logger.h"

#include <QSaveFile>
#include <algorithm>
#include <unordered_map>

namespace workbook {

// Nodes are owned by m_nodes; parent and children are plain pointers into it, valid until
// CloseCompoundFile clears it.
struct StorageWriter::Node {
    QString name;
    DirEntryType type = DirEntryType::kStorage;
    Node* parent = nullptr;
    std::vector<Node*> children;
    QByteArray data;
    quint64 sequence = 0; // order of creation: among equal names the newer entry comes first
};

namespace {

const QChar kSeparator = QLatin1Char('\\');

// Directory order after the root: shorter names first, then by UTF-16 code units.
bool ComesBefore(const QString& a, quint64 seqA, const QString& b, quint64 seqB)
{
    // Example: "Book" (4 units) sorts before "Sheet" (5); between names of equal length the
    // code-unit comparison decides. Equal names can only come from different storages, because
    // AddDirEntry refuses duplicates within one storage.
    if (a.size() != b.size())
        return a.size() < b.size();
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    if (c != 0)
        return c < 0;
    return seqA > seqB;
}

} // namespace

StorageWriter::StorageWriter() = default;
StorageWriter::~StorageWriter() { CloseCompoundFile(); }

bool StorageWriter::CreateCompoundFile(const QString& path)
{
    // Cancels any earlier uncommitted file and drops its tree before the new document starts.
    CloseCompoundFile();
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        QLOG_ERROR("cannot create workbook file %s: %s", qUtf8Printable(path), qUtf8Printable(file->errorString()));
        return false;
    }
    m_file = std::move(file);
    m_path = path;
    auto root = std::make_unique<Node>();
    root->name = QStringLiteral("Root Entry");
    root->type = DirEntryType::kRoot;
    m_current = root.get();
    m_nodes.push_back(std::move(root));
    m_open = true;
    return true;
}

void StorageWriter::CloseCompoundFile()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset(); // an uncommitted QSaveFile removes its temporary file
    }
    // Destroying the nodes would leave m_current dangling, so it is reset with them.
    m_nodes.clear();
    m_current = nullptr;
    m_nextSequence = 0;
    m_open = false;
    m_path.clear();
}

StorageWriter::Node* StorageWriter::FindChild(Node* storage, const QString& name) const
{
    for (Node* child : storage->children)
        if (child->name == name)
            return child;
    return nullptr;
}

int StorageWriter::MakeWorkbookStream()
{
    return AddDirEntry(QString::fromLatin1(kWorkbookStreamName), DirEntryType::kStream);
}

int StorageWriter::MakeStorage(const QString& path) { return AddDirEntry(path, DirEntryType::kStorage); }

int StorageWriter::ChangeStorage(const QString& path)
{
    // Only while open does m_nodes hold the root that front() returns.
    if (!m_open)
        return kStorageMissing;
    Node* root = m_nodes.front().get();
    if (path == QLatin1String("."))
        return kStorageOk;
    // At the root ".." has nowhere to go but still reports success.
    if (path == QLatin1String("..")) {
        if (m_current->parent)
            m_current = m_current->parent;
        return kStorageOk;
    }
    // "\" alone splits into no parts and lands on the root; an empty path stays where it is. "."
    // or ".." inside a longer path is looked up as a literal name.
    Node* at = path.startsWith(kSeparator) ? root : m_current;
    for (const QString& part : path.split(kSeparator, Qt::SkipEmptyParts)) {
        Node* child = FindChild(at, part);
        // Returning before m_current is assigned is what leaves the current storage unchanged on
        // failure.
        if (!child || child->type != DirEntryType::kStorage)
            return kStorageMissing;
        at = child;
    }
    m_current = at;
    return kStorageOk;
}

int StorageWriter::AddDirEntry(const QString& path, DirEntryType type)
{
    if (!m_open)
        return kStorageMissing;
    // The caller's current storage is kept: paths are resolved from it (or from the root).
    Node* const saved = m_current;
    // Restores m_current on every return, including the early errors and the moves made by the
    // nested ChangeStorage calls below.
    struct Restore {
        Node*& current;
        Node* saved;
        ~Restore() { current = saved; }
    } restore{m_current, saved};

    if (path.startsWith(kSeparator))
        m_current = m_nodes.front().get();
    // Examples: "A\B\Book" gives storage "A\B" and name "Book"; "\Book" (cut 0) gives no storage
    // part and the root; "Book" (cut -1) is the whole name; "A\" has an empty name.
    const qsizetype cut = path.lastIndexOf(kSeparator);
    const QString storagePart = cut > 0 ? path.left(cut) : QString();
    const QString name = cut >= 0 ? path.mid(cut + 1) : path;
    if (name.isEmpty())
        return kStorageEmptyName;
    if (!storagePart.isEmpty() && ChangeStorage(storagePart) != kStorageOk) {
        // Recursion creates each missing storage on the way. The nested call's own guard puts
        // m_current back to the same base, so the second ChangeStorage resolves from where the
        // first one did.
        const int made = MakeStorage(storagePart);
        if (made != kStorageOk)
            return made;
        if (ChangeStorage(storagePart) != kStorageOk)
            return kStorageMissing;
    }
    // Checked after the intermediate storages were made, so these remain even when the final name
    // is refused.
    if (name.size() > kMaxEntryNameLength)
        return kStorageNameTooLong;
    // A name is refused whatever the type of the existing entry.
    if (FindChild(m_current, name))
        return kStorageNameTaken;

    auto node = std::make_unique<Node>();
    node->name = name;
    node->type = type;
    node->parent = m_current;
    // Pre-increment gives entries 1, 2, ...; the root keeps 0.
    node->sequence = ++m_nextSequence;
    m_current->children.push_back(node.get());
    // Moving the unique_ptr does not move the Node, so the pointer just stored in children stays
    // valid.
    m_nodes.push_back(std::move(node));
    return kStorageOk;
}

int StorageWriter::WriteWorkbookStream(QByteArray bytes)
{
    if (!m_open)
        return kStorageNoStream;
    // Only the current storage is searched.
    Node* stream = FindChild(m_current, QString::fromLatin1(kWorkbookStreamName));
    if (!stream || stream->type != DirEntryType::kStream)
        return kStorageNoStream;
    stream->data = std::move(bytes);
    return kStorageOk;
}

std::vector<DirEntry> StorageWriter::DirectoryForWriting(std::vector<QByteArray>* streamData) const
{
    std::vector<Node*> order;
    order.reserve(m_nodes.size());
    for (const auto& n : m_nodes)
        order.push_back(n.get());
    if (order.empty())
        return {};
    // Starting at begin()+1 keeps the root at index 0. One global sort serves every storage: each
    // storage's children keep this order among themselves.
    std::stable_sort(order.begin() + 1, order.end(), [](const Node* a, const Node* b) {
        return ComesBefore(a->name, a->sequence, b->name, b->sequence);
    });

    std::vector<DirEntry> entries(order.size());
    std::unordered_map<const Node*, int> indexOf;
    for (size_t i = 0; i < order.size(); ++i)
        indexOf[order[i]] = int(i);
    if (streamData)
        streamData->assign(order.size(), QByteArray());
    for (size_t i = 0; i < order.size(); ++i) {
        entries[i].name = order[i]->name;
        entries[i].type = order[i]->type;
        if (streamData)
            (*streamData)[i] = order[i]->data;
    }
    // Each storage's children hang from it as a binary search tree: the middle child is the
    // storage's child, those before it chain leftwards, those after it chain rightwards.
    for (size_t i = 0; i < order.size(); ++i) {
        std::vector<int> kids;
        for (const Node* c : order[i]->children)
            kids.push_back(indexOf.at(c));
        // Indexes come from the sorted order, so sorting them yields the children in ComesBefore
        // order.
        std::sort(kids.begin(), kids.end());
        const size_t n = kids.size();
        if (n == 0)
            continue;
        // Example: kids 2, 4, 5, 7, 9 give m = 2 and child 5; 5.left = 4, 4.left = 2, 5.right = 7,
        // 7.right = 9. A single child has no links.
        const size_t m = n / 2;
        entries[i].child = kids[m];
        for (size_t k = 1; k <= m; ++k)
            entries[kids[k]].left = kids[k - 1];
        for (size_t k = m; k + 1 < n; ++k)
            entries[kids[k]].right = kids[k + 1];
    }
    return entries;
}

bool StorageWriter::CommitCompoundFile()
{
    if (!m_open)
        return false;
    // An earlier commit released the file, so a repeated commit opens a fresh temporary file for
    // the same path.
    if (!m_file) {
        auto file = std::make_unique<QSaveFile>(m_path);
        if (!file->open(QIODevice::WriteOnly)) {
            QLOG_ERROR("cannot create workbook file %s: %s", qUtf8Printable(m_path), qUtf8Printable(file->errorString()));
            return false;
        }
        m_file = std::move(file);
    }
    std::vector<QByteArray> data;
    std::vector<DirEntry> entries = DirectoryForWriting(&data);
    const bool written = WriteCompoundDocument(*m_file, entries, data);
    // QSaveFile::commit replaces the target, and it is only reached when every write succeeded.
    const bool committed = written && m_file->commit();
    if (!committed) {
        QLOG_ERROR("writing workbook file %s failed: %s", qUtf8Printable(m_path), qUtf8Printable(m_file->errorString()));
        m_file->cancelWriting();
    }
    // The tree and m_open stay, so the document can be changed and committed again.
    m_file.reset();
    return committed;
}

} // namespace workbook
