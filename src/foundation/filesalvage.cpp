/*
 * Recovers rows from a damaged SQLite file by parsing its bytes directly. load reads the whole
 * file and settles page size, usable bytes per page and text encoding from the header, falling
 * back to defaults when the header is unreadable. salvage first claims free-list pages, the schema
 * tree and the index trees in m_used. It then walks each table tree, recording the tree and parent
 * that reached every page, and decodes leaf cells through readPayload and decodeRecord. Within one
 * salvage call all walks share m_used, m_treeOf and m_parentOf, so the order of the walks decides
 * which tree a shared page counts against. load must come first.
 */
#include "filesalvage.h"

#include <QFile>

#include <bit>
#include <cstring>

namespace {

// SQLite b-tree page type bytes: table leaf, table interior, index leaf and index interior.
constexpr int kLeafTable = 13;
constexpr int kInteriorTable = 5;
constexpr int kLeafIndex = 10;
constexpr int kInteriorIndex = 2;
// No row of this program comes near it; a larger size is a damaged cell.
constexpr qint64 kLargestPayload = 256LL * 1024 * 1024;

// Every multi-byte number in the file format is big-endian.
quint32 u16(const uchar* p)
{
    return quint32(p[0]) << 8 | p[1];
}
quint32 u32(const uchar* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// Reads a variable-length integer; the bytes it took, 0 when it runs past `end`.
int varint(const uchar* p, const uchar* end, qint64* value)
{
    // Each byte gives seven bits, and a set high bit means more bytes follow; a ninth byte, if
    // reached, adds all eight bits. For example, bytes 0x81 0x00 give (1 << 7) | 0 = 128 in 2
    // bytes.
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end)
            return 0;
        if (i == 8) {
            v = (v << 8) | p[i];
            *value = qint64(v);
            return 9;
        }
        v = (v << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            *value = qint64(v);
            return i + 1;
        }
    }
    return 0;
}

qint64 bodySize(qint64 serial)
{
    // Serial types 0 to 9 are NULL, integers of 1, 2, 3, 4, 6 and 8 bytes, an 8-byte float, and
    // the constants 0 and 1, which take no body.
    static constexpr int kSizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serial < 10)
        return kSizes[serial];
    // From 12 up, even types are blobs and odd types are text of (serial - 12) / 2 bytes, the
    // division dropping the odd bit: serial 19 is 3 bytes of text. Types 10 and 11 give -1, which
    // decodeRecord treats as damage.
    return serial >= 12 ? (serial - 12) / 2 : -1;
}

} // namespace

bool FileSalvage::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_data = f.readAll();
    // A file shorter than the smallest page size cannot hold page 1.
    if (m_data.size() < 512)
        return false;
    const auto* h = reinterpret_cast<const uchar*>(m_data.constData());
    // The 16 compared bytes include the string's terminating zero, as in the format's magic
    // header.
    const bool headerSound = std::memcmp(h, "SQLite format 3", 16) == 0;
    int size = headerSound ? int(u16(h + 16)) : 0;
    // The format stores a page size of 65536 as 1, because it does not fit in 16 bits.
    if (size == 1)
        size = 65536;
    // A damaged header: the size every file of this program is made with.
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0)
        size = 4096;
    m_pageSize = size;
    // Bytes reserved at the end of each page (offset 20) are outside cell space. A usable size
    // below 480 is implausible, so the reserve is then ignored.
    const int reserved = headerSound ? h[20] : 0;
    m_usable = m_pageSize - reserved;
    if (m_usable < 480)
        m_usable = m_pageSize;
    // The text encoding at offset 56 is 1 for UTF-8, 2 for UTF-16 little-endian and 3 for UTF-16
    // big-endian; anything else falls back to UTF-8.
    m_encoding = headerSound && h[56] >= 1 && h[56] <= 3 ? h[56] : 1;
    // The version of the tables (schemaupgrade.h), a 4-byte big-endian number at offset 60.
    m_userVersion = headerSound ? int(u32(h + 60)) : 0;
    // The integer division drops a trailing partial page.
    m_pageCount = int(m_data.size() / m_pageSize);
    return m_pageCount > 0;
}

const uchar* FileSalvage::page(int number) const
{
    if (number < 1 || number > m_pageCount)
        return nullptr;
    // Pages are numbered from 1, so page 1 starts at byte 0 and also holds the 100-byte file
    // header.
    return reinterpret_cast<const uchar*>(m_data.constData()) + qint64(number - 1) * m_pageSize;
}

bool FileSalvage::decodeRecord(const QByteArray& payload, QVariantList* values) const
{
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    const uchar* end = p + payload.size();
    qint64 headerSize = 0;
    int n = varint(p, end, &headerSize);
    // The header size counts its own varint, so it can be neither smaller than that varint nor
    // longer than the payload.
    if (n == 0 || headerSize < n || headerSize > payload.size())
        return false;
    const uchar* type = p + n;
    // Type codes are read up to headerEnd while values are read from body in step, each serial's
    // size advancing body.
    const uchar* body = p + headerSize;
    const uchar* headerEnd = p + headerSize;
    values->clear();
    while (type < headerEnd) {
        qint64 serial = 0;
        n = varint(type, headerEnd, &serial);
        if (n == 0)
            return false;
        type += n;
        const qint64 size = bodySize(serial);
        // Checking body + size against end keeps every read below inside the payload, including
        // the fixed-size types.
        if (size < 0 || body + size > end)
            return false;
        if (serial == 0) {
            values->append(QVariant());
        } else if (serial <= 6) {
            // Integers are big-endian two's complement. Starting from -1 when the top bit is set
            // sign-extends the shorter widths, so the single byte 0xFF gives -1.
            qint64 v = (body[0] & 0x80) ? -1 : 0;
            for (qint64 i = 0; i < size; ++i)
                v = qint64((quint64(v) << 8) | body[i]);
            values->append(v);
        } else if (serial == 7) {
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | body[i];
            values->append(std::bit_cast<double>(bits));
        } else if (serial == 8 || serial == 9) {
            values->append(qint64(serial - 8));
        } else if (serial % 2 == 0) {
            values->append(QByteArray(reinterpret_cast<const char*>(body), int(size)));
        } else {
            const auto* c = reinterpret_cast<const char*>(body);
            if (m_encoding == 1) {
                values->append(QString::fromUtf8(c, size));
            } else {
                QByteArray bytes(c, size);
                // Big-endian UTF-16 is byte-swapped pair by pair before being read as code units;
                // size / 2 drops an odd trailing byte.
                if (m_encoding == 3) {
                    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                        std::swap(bytes[i], bytes[i + 1]);
                }
                values->append(QString::fromUtf16(
                    reinterpret_cast<const char16_t*>(bytes.constData()), size / 2));
            }
        }
        body += size;
    }
    return true;
}

// Reads a table-leaf cell: the payload size varint, the row id varint, then the payload, following
// overflow pages when it does not fit on the page.
bool FileSalvage::readPayload(const uchar* p, int cellOffset, int usableEnd, QByteArray* payload,
                              qint64* rowid)
{
    const uchar* end = p + usableEnd;
    const uchar* c = p + cellOffset;
    qint64 size = 0;
    int n = varint(c, end, &size);
    // kLargestPayload bounds the size, so a damaged varint cannot demand a huge buffer.
    if (n == 0 || size < 0 || size > kLargestPayload)
        return false;
    c += n;
    n = varint(c, end, rowid);
    if (n == 0)
        return false;
    c += n;
    // The format's local-size rule for table leaves keeps a payload of up to usable - 35 bytes
    // whole on the page; a larger one keeps k bytes when k fits, else the minimum. With usable
    // 4096, maxLocal is 4061 and minLocal is 489. A 10000-byte payload gives k = 489 + 9511 % 4092
    // = 1816, leaving 8184 bytes, exactly two overflow pages.
    const qint64 maxLocal = m_usable - 35;
    const qint64 minLocal = (qint64(m_usable - 12) * 32 / 255) - 23;
    qint64 local = size;
    if (size > maxLocal) {
        const qint64 k = minLocal + (size - minLocal) % (m_usable - 4);
        local = k <= maxLocal ? k : minLocal;
    }
    // A spilled payload is followed by the 4-byte number of its first overflow page, which must
    // also lie inside the page.
    if (c + local > end || (local < size && c + local + 4 > end))
        return false;
    payload->resize(0);
    payload->append(reinterpret_cast<const char*>(c), local);
    if (local == size)
        return true;
    quint32 next = u32(c + local);
    QList<int> chain;
    // Each overflow page begins with the next page's number and carries up to usable - 4 bytes of
    // payload.
    while (payload->size() < size) {
        const uchar* o = page(int(next));
        // Any of these ends the chain as damaged: page 1, a page seen twice in this chain, or a
        // page already claimed by a tree, the free list or another chain.
        if (!o || next == 1 || chain.contains(int(next)) || m_used.contains(int(next)))
            return false;
        chain.append(int(next));
        const qint64 take = std::min<qint64>(m_usable - 4, size - payload->size());
        payload->append(reinterpret_cast<const char*>(o + 4), take);
        next = u32(o);
    }
    // Overflow pages are marked used only after the whole chain has been read, so a failed chain
    // claims nothing.
    for (int pg : chain)
        m_used.insert(pg);
    return true;
}

QList<FileSalvage::Cell> FileSalvage::leafCells(int number, qint64* bad)
{
    QList<Cell> cells;
    const uchar* p = page(number);
    // Page 1's b-tree header starts after the 100-byte file header.
    const int hdr = number == 1 ? 100 : 0;
    if (!p || p[hdr] != kLeafTable)
        return cells;
    // The cell count is at header offset 3, and the cell pointer array follows the 8-byte leaf
    // header.
    const int count = int(u16(p + hdr + 3));
    const int pointers = hdr + 8;
    for (int i = 0; i < count; ++i) {
        if (pointers + 2 * i + 2 > m_usable) {
            *bad += count - i;
            break;
        }
        const int offset = int(u16(p + pointers + 2 * i));
        QByteArray payload;
        Cell cell;
        cell.index = i;
        // A cell pointer into the header, into the pointer array or past the usable area is
        // damage.
        if (offset < pointers + 2 * count || offset >= m_usable
            || !readPayload(p, offset, m_usable, &payload, &cell.rowid)
            || !decodeRecord(payload, &cell.values)) {
            ++*bad;
            continue;
        }
        cells.append(cell);
    }
    return cells;
}

void FileSalvage::walk(int root, bool table, QList<Reached>* leaves, QList<int>* unreadable,
                       QSet<int>* contested)
{
    // A depth-first walk with an explicit stack, so a deep tree costs no recursion; m_used stops
    // any page from being expanded twice, which also ends loops.
    QList<Reached> pending{{root, 0, {}, {}}};
    while (!pending.isEmpty()) {
        const Reached at = pending.takeLast();
        const int number = at.page;
        const uchar* p = page(number);
        if (!p) {
            if (unreadable)
                unreadable->append(number);
            continue;
        }
        if (m_used.contains(number)) {
            // A page this tree reaches twice is its own damage; one that belongs elsewhere
            // proves neither tree.
            if (contested && m_treeOf.value(number) != root) {
                contested->insert(number);
                if (unreadable)
                    unreadable->append(number);
            }
            continue;
        }
        m_used.insert(number);
        if (table) {
            // Only table trees record tree and parent; salvage uses them to trace leaves back to
            // contested pages.
            m_treeOf.insert(number, root);
            m_parentOf.insert(number, at.parent);
        }
        const int hdr = number == 1 ? 100 : 0;
        const int type = p[hdr];
        const int interior = table ? kInteriorTable : kInteriorIndex;
        const int leaf = table ? kLeafTable : kLeafIndex;
        if (type == leaf) {
            if (leaves)
                leaves->append(at);
            continue;
        }
        // A page of neither expected type is released, so another tree or the final unplaced scan
        // can still read it.
        if (type != interior) {
            m_used.remove(number); // what it holds may belong elsewhere
            m_treeOf.remove(number);
            m_parentOf.remove(number);
            if (unreadable)
                unreadable->append(number);
            continue;
        }
        // Child i holds the row ids above key i-1 up to key i; the right-most child those
        // above the last key.
        const int count = int(u16(p + hdr + 3));
        // low carries the previous key, so the next child gets the range above it.
        std::optional<qint64> low = at.low;
        // The interior header is 12 bytes, with the right-most child at offset 8. The loop also
        // stops where the pointer array would run past the usable area.
        for (int i = 0; i < count && hdr + 12 + 2 * i + 2 <= m_usable; ++i) {
            const int offset = int(u16(p + hdr + 12 + 2 * i));
            if (offset + 4 > m_usable || offset < hdr + 12)
                continue;
            // An interior table cell is a 4-byte child page number followed by a varint key.
            const int child = int(u32(p + offset));
            qint64 key = 0;
            // A key is trusted only when it does not fall below the previous one. A missing or
            // out-of-order key leaves the child bounded only by the parent's high.
            const bool keyed =
                table && varint(p + offset + 4, p + m_usable, &key) > 0 && (!low || key >= *low);
            std::optional<qint64> high = keyed ? std::optional<qint64>(key) : at.high;
            // A child's upper bound never exceeds its parent's: a key of 900 under a parent
            // bounded at 500 gives the child 500.
            if (high && at.high && *high > *at.high)
                high = at.high;
            // Page 1 is excluded because it is the schema root, and numbers past the file are
            // ignored.
            if (child >= 2 && child <= m_pageCount)
                pending.append({child, number, low, high});
            if (keyed)
                low = key;
        }
        const int right = int(u32(p + hdr + 8));
        if (right >= 2 && right <= m_pageCount)
            pending.append({right, number, low, at.high});
    }
}

QList<FileSalvage::SchemaRow> FileSalvage::schemaRows()
{
    QList<SchemaRow> rows;
    if (std::memcmp(m_data.constData(), "SQLite format 3", 16) != 0)
        return rows;
    // The walk below writes into the shared page sets; copying them here and restoring them after
    // leaves salvage's state as it was.
    const QSet<int> used = m_used;
    const QHash<int, int> trees = m_treeOf;
    const QHash<int, int> parents = m_parentOf;
    QList<Reached> leaves;
    walk(1, true, &leaves, nullptr, nullptr);
    for (const Reached& leaf : leaves) {
        qint64 bad = 0;
        for (const Cell& c : leafCells(leaf.page, &bad)) {
            if (c.values.size() < 5)
                continue;
            // The schema table's columns are type, name, table name, root page and sql; the table
            // name at index 2 is not kept.
            rows.append({c.values.at(0).toString(), c.values.at(1).toString(),
                         c.values.at(3).toInt(), c.values.at(4).toString()});
        }
    }
    m_used = used;
    m_treeOf = trees;
    m_parentOf = parents;
    return rows;
}

FileSalvage::Result FileSalvage::salvage(const QList<TableShape>& tables,
                                         const QList<int>& indexRoots)
{
    // Each call starts from clean page ownership.
    m_used.clear();
    m_treeOf.clear();
    m_parentOf.clear();
    // Free pages: what they hold was deleted.
    if (std::memcmp(m_data.constData(), "SQLite format 3", 16) == 0) {
        const auto* h = reinterpret_cast<const uchar*>(m_data.constData());
        // The first free-list trunk's page number is at header offset 32. Each trunk holds the
        // next trunk at 0, a leaf count at 4 and the leaf page numbers from 8.
        quint32 trunk = u32(h + 32);
        // guard caps the chain at the page count, so a looping free list still ends.
        for (int guard = 0; trunk != 0 && guard < m_pageCount; ++guard) {
            const uchar* t = page(int(trunk));
            if (!t || m_used.contains(int(trunk)))
                break;
            m_used.insert(int(trunk));
            // The count is capped at what fits in one trunk page.
            const quint32 count = std::min<quint32>(u32(t + 4), quint32(m_usable / 4 - 2));
            for (quint32 i = 0; i < count; ++i)
                m_used.insert(int(u32(t + 8 + 4 * i)));
            trunk = u32(t);
        }
        // The schema tree is claimed next, so a table tree that reaches into it is contested.
        walk(1, true, nullptr, nullptr, nullptr);
    }
    // Index pages are claimed before the table walks for the same reason; their cells are never
    // read.
    for (int root : indexRoots)
        walk(root, false, nullptr, nullptr, nullptr);

    Result out;
    const auto toRow = [](const TableShape& t, const Cell& c, QVariantList* row) {
        // A record with more values than declared columns does not fit the table; one with fewer
        // values is padded with NULL.
        if (c.values.size() > t.columns.size())
            return false;
        *row = c.values;
        while (row->size() < t.columns.size())
            row->append(QVariant());
        if (t.rowidColumn >= 0) {
            // The row-id alias column is stored as NULL, so a value there means the record is not
            // this table's and it goes unplaced. Otherwise the row id fills it.
            if (!(*row)[t.rowidColumn].isNull())
                return false;
            (*row)[t.rowidColumn] = c.rowid;
        }
        return true;
    };
    const auto unplace = [&out](int page, const Cell& c) {
        out.unplaced.append({page, c.index, c.rowid, c.values});
    };
    QHash<QString, QList<Reached>> leavesOf;
    QSet<int> contested;
    for (const TableShape& t : tables) {
        // Every requested table gets an entry, even one whose root page is unknown, whose entry
        // then stays empty.
        TableRows& r = out.tables[t.name];
        if (t.rootPage > 0)
            walk(t.rootPage, true, &leavesOf[t.name], &r.unreadablePages, &contested);
    }
    // A page two trees reach proves neither, nor anything the first reached through it.
    QSet<int> unproven = contested;
    for (const QList<Reached>& leaves : std::as_const(leavesOf)) {
        for (const Reached& leaf : leaves) {
            // Follows parents up to the root, whose parent is 0; any contested page on the way
            // makes the leaf unproven.
            for (int pg = leaf.page; pg != 0; pg = m_parentOf.value(pg)) {
                if (contested.contains(pg)) {
                    unproven.insert(leaf.page);
                    break;
                }
            }
        }
    }
    for (const TableShape& t : tables) {
        TableRows& r = out.tables[t.name];
        for (const Reached& leaf : leavesOf.value(t.name)) {
            if (unproven.contains(leaf.page))
                continue;
            for (const Cell& c : leafCells(leaf.page, &r.lostCells)) {
                QVariantList row;
                // A row is placed only when its row id lies in the leaf's range, is not already
                // taken by an earlier leaf of the table, and its values fit the shape.
                if (leaf.holds(c.rowid) && !r.rows.contains(c.rowid) && toRow(t, c, &row))
                    r.rows.insert(c.rowid, row);
                else
                    unplace(leaf.page, c);
            }
        }
    }

    // Leaf pages no tree reached (their parent is damaged), or not proven to one.
    for (int number = 2; number <= m_pageCount; ++number) {
        const uchar* p = page(number);
        // Pages claimed by a walk or by the free list are skipped unless unproven, so deleted rows
        // stay out. Table leaves no walk reached, and unproven ones, are read here as unplaced.
        if (p[0] != kLeafTable || (m_used.contains(number) && !unproven.contains(number)))
            continue;
        for (const Cell& c : leafCells(number, &out.unplacedLost))
            unplace(number, c);
    }
    return out;
}
