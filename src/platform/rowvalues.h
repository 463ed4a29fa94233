#pragma once

// How the grid model and the row reader hold rows: column by column, whole numbers,
// floating-point numbers and dates as plain values, texts as ids in one table of distinct
// texts. Shared by RowTableModel and the reader of RowStream, which packs the values it reads
// straight into columns.

#include <QDate>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Values in blocks of a fixed size: growing never copies what is held, nor reserves as much
// again as it holds.
template <typename T> class BlockList
{
public:
    void append(const T& value)
    {
        if (m_size == qsizetype(m_blocks.size()) * kBlock)
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
        m_blocks[size_t(m_size / kBlock)][m_size % kBlock] = value;
        ++m_size;
    }
    // Appends `count` values of `other` from `from` on.
    void append(const BlockList& other, qsizetype from, qsizetype count)
    {
        while (count > 0) {
            if (m_size == qsizetype(m_blocks.size()) * kBlock)
                m_blocks.push_back(std::make_unique_for_overwrite<T[]>(kBlock));
            const qsizetype n =
                std::min({count, kBlock - m_size % kBlock, kBlock - from % kBlock});
            std::copy_n(&other[from], n, &m_blocks[size_t(m_size / kBlock)][m_size % kBlock]);
            m_size += n;
            from += n;
            count -= n;
        }
    }
    const T& operator[](qsizetype i) const { return m_blocks[size_t(i / kBlock)][i % kBlock]; }
    T& operator[](qsizetype i) { return m_blocks[size_t(i / kBlock)][i % kBlock]; }
    qsizetype size() const { return m_size; }
    // Drops the values from `size` on.
    void truncate(qsizetype size)
    {
        for (qsizetype i = size; i < m_size; ++i)
            (*this)[i] = T();
        m_size = std::min(m_size, size);
    }

private:
    static constexpr qsizetype kBlock = 2048;
    std::vector<std::unique_ptr<T[]>> m_blocks;
    qsizetype m_size = 0;
};

// The distinct texts of a list, each held once; 0 stands for the null QString.
class TextTable
{
public:
    quint32 idOf(const QString& text);
    const QString& text(quint32 id) const { return m_texts.at(id); }
    qsizetype size() const { return m_texts.size(); }
    // The texts from id `from` on.
    QList<QString> textsFrom(qsizetype from) const { return m_texts.mid(from); }
    // Appends a text without looking it up (known to be new here, or to be held twice); its id.
    quint32 appendNew(const QString& text)
    {
        m_texts.append(text);
        return quint32(m_texts.size() - 1);
    }

private:
    QList<QString> m_texts{QString()};
    QHash<QString, quint32> m_ids; // texts before m_hashed
    qsizetype m_hashed = 1;
};

// The ids in a TextTable of texts as a reader gets them from the store, by their UTF-8 bytes:
// one for each column, so that each looks among its own texts. A text also added to the table
// another way may be held twice (it reads back the same).
class Utf8TextIds
{
public:
    quint32 idOf(std::string_view bytes, TextTable& texts);

private:
    struct Slot {
        quint32 hash = 0;
        quint32 id = 0;
        quint32 key = kEmpty; // index in m_keyEnds
    };
    static constexpr quint32 kEmpty = 0xffffffffu;
    std::string_view key(quint32 index) const
    {
        const quint32 begin = index == 0 ? 0 : m_keyEnds[index - 1];
        return std::string_view(m_keys).substr(begin, m_keyEnds[index] - begin);
    }
    void grow();

    std::vector<Slot> m_slots; // open addressing, a power of two, at most half full
    std::string m_keys;        // the texts' bytes one after another
    std::vector<quint32> m_keyEnds;
};

// The values of one field. A column holds one kind of value as long as every value given is
// of that type (or a null of one type); the first value of another type turns it into a column
// of QVariants. A value reads back exactly as it was given (its type, a null of its type).
class ValueColumn
{
public:
    qsizetype size() const { return m_size; }
    void append(const QVariant& value, TextTable& texts);
    // `count` missing values (invalid QVariants), for rows read before the field existed.
    void appendMissing(qsizetype count, TextTable& texts)
    {
        for (qsizetype i = 0; i < count; ++i)
            append(QVariant(), texts);
    }
    // As append() of a QVariant of the value, without making one.
    void appendWhole(qint64 value, TextTable& texts);
    void appendReal(double value, TextTable& texts);
    void appendDate(const QDate& date, TextTable& texts);
    // The text of id `id` in `texts` (not the null one).
    void appendText(quint32 id, TextTable& texts);
    // The value of `row`: replaced when the column has it, else missing values up to it first.
    void set(qsizetype row, const QVariant& value, TextTable& texts);
    // Drops the values from `size` on.
    void truncate(qsizetype size);
    // Drops the values of rows `from` to `to` (not included); the rows after them move up.
    void erase(qsizetype from, qsizetype to);
    // The value of `row`; a text's id is mapped by `textIds` when given.
    QVariant at(qsizetype row, const TextTable& texts,
                const std::vector<quint32>* textIds = nullptr) const;
    // Appends `count` values of `other` from `from` on; `textIds` gives the id in `texts` of
    // each text id of `other` (null: the ids are the same).
    void appendColumn(const ValueColumn& other, qsizetype from, qsizetype count,
                      TextTable& texts, const std::vector<quint32>* textIds);

private:
    enum class Kind : quint8 {
        Nulls, // nothing but nulls so far
        Whole, // qlonglong, in m_wide
        Int,   // int, in m_narrow
        Real,  // double, in m_wide
        Day,   // QDate as its Julian day (kNoDay: the invalid date), in m_narrow
        Text,  // QString as its id in the text table, in m_narrow
        Any,   // QVariant, in m_any
    };
    static constexpr quint32 kNoDay = 0xffffffffu;

    static Kind kindOf(const QVariant& value);
    static quint32 dayOf(const QDate& date);
    // Turns a column of nulls into one of `kind`, the nulls keeping their places.
    void becomeKind(Kind kind);
    void becomeAny(const TextTable& texts);
    // True when a plain value of `kind` can be appended as it is (the column is of that kind,
    // or only nulls so far and now of it).
    bool takesPlain(Kind kind);
    void appendedPlain()
    {
        if (!m_nulls.empty())
            m_nulls.push_back(false);
        ++m_size;
    }
    void appendPlain(const QVariant& value, TextTable& texts);

    Kind m_kind = Kind::Nulls;
    bool m_nullTypeSet = false;
    QMetaType m_nullType;
    qsizetype m_size = 0;
    BlockList<quint64> m_wide;
    BlockList<quint32> m_narrow;
    BlockList<QVariant> m_any;
    std::vector<bool> m_nulls; // empty while the column has no null (Nulls and Any: unused)
    quint32 m_lastText = 0;    // the text id appended last (runs of one text are common)
};

// Rows as a reader reads them, on its thread: the run's texts and the columns of the rows not
// yet handed on (calculated columns may hold fewer values than `count`: the others missing).
struct ReadRows {
    TextTable texts;
    std::vector<ValueColumn> columns;
    qsizetype count = 0;
};

// Rows packed by a reader for a model: its columns, and the texts of the reader's table that
// are new since the block before (the model keeps the reader's ids in step with its own).
struct RowBlockData {
    std::vector<ValueColumn> columns;
    quint64 run = 0;            // the reading run whose text ids the columns hold
    qsizetype firstNewText = 1; // the run's id of newTexts.first()
    QList<QString> newTexts;
};
