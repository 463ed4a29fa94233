/*
 * Stores a grid's values compactly. TextTable gives each distinct text an id, Utf8TextIds finds
 * those ids straight from UTF-8 bytes through a hash table of its own, and ValueColumn holds one
 * field's values as plain numbers, days or text ids. A column starts as Nulls, takes the kind of
 * its first plain value, and falls back to Any (stored QVariants) when kinds or null types mix, so
 * each value reads back as it was given. A column's text ids only mean something with the
 * TextTable passed to its calls, so one column must always be given the same table.
 */
#include "rowvalues.h"

#include <bit>

quint32 TextTable::idOf(const QString& text)
{
    // A null text always gets id 0.
    if (text.isNull())
        return 0;
    // Texts appended without a look-up are found from the first look-up by QString on.
    for (; m_hashed < m_texts.size(); ++m_hashed) {
        const QString& known = m_texts.at(m_hashed);
        // When appended texts repeat, the first id of a text is the one kept.
        if (!m_ids.contains(known))
            m_ids.insert(known, quint32(m_hashed));
    }
    const auto found = m_ids.constFind(text);
    if (found != m_ids.cend())
        return *found;
    // A new text goes to the end, and m_hashed then covers the whole table.
    const auto id = quint32(m_texts.size());
    m_texts.append(text);
    m_ids.insert(text, id);
    m_hashed = m_texts.size();
    return id;
}

quint32 Utf8TextIds::idOf(std::string_view bytes, TextTable& texts)
{
    // Keys fill at most half the slots, so a probe always reaches an empty slot. The first call
    // grows the empty table to 64 slots.
    if (m_keyEnds.size() * 2 >= m_slots.size())
        grow();
    const auto hash = quint32(std::hash<std::string_view>()(bytes));
    const size_t mask = m_slots.size() - 1;
    // Probing is linear; the mask works because the slot count is always a power of two, starting
    // at 64 and doubling.
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.key == kEmpty) {
            const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            slot.hash = hash;
            // A text that converts to a null QString gets id 0 and isn't added to the table. Its
            // bytes are still kept, so they aren't converted again.
            slot.id = text.isNull() ? 0 : quint32(texts.size());
            if (slot.id != 0)
                texts.appendNew(text);
            // The key's bytes are appended to m_keys and their end offset is recorded, so slot.key
            // indexes m_keyEnds.
            slot.key = quint32(m_keyEnds.size());
            m_keys.append(bytes);
            m_keyEnds.push_back(quint32(m_keys.size()));
            return slot.id;
        }
        // The stored hash is compared first, so bytes are compared only on a likely match.
        if (slot.hash == hash && key(slot.key) == bytes)
            return slot.id;
    }
}

void Utf8TextIds::grow()
{
    // Each slot is placed by its stored hash, so no key is hashed again, and ids and keys stay as
    // they were.
    std::vector<Slot> slots(std::max<size_t>(64, m_slots.size() * 2));
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.key == kEmpty)
            continue;
        size_t i = size_t(slot.hash) & mask;
        while (slots[i].key != kEmpty)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

// ---------------------------------------------------------------------------------------------

ValueColumn::Kind ValueColumn::kindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return Kind::Whole;
    case QMetaType::Int:
        return Kind::Int;
    case QMetaType::Double:
        return Kind::Real;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // An invalid date counts as day 0 here, so it stays plain; dayOf then stores it as kNoDay.
        // A date whose Julian day is negative or reaches kNoDay can't be kept plain.
        const qint64 day = date.isValid() ? date.toJulianDay() : 0;
        return day >= 0 && day < qint64(kNoDay) ? Kind::Day : Kind::Any;
    }
    case QMetaType::QString:
        return Kind::Text;
    // Any other type makes the column hold QVariants.
    default:
        return Kind::Any;
    }
}

quint32 ValueColumn::dayOf(const QDate& date)
{
    return date.isValid() ? quint32(date.toJulianDay()) : kNoDay;
}

void ValueColumn::becomeKind(Kind kind)
{
    m_kind = kind;
    if (m_size == 0)
        return;
    // Every row so far was a null, so each is flagged null with a zero placeholder in the storage
    // the kind uses: m_wide for the 64-bit kinds, m_narrow for the others.
    m_nulls.assign(size_t(m_size), true);
    for (qsizetype i = 0; i < m_size; ++i) {
        if (m_kind == Kind::Whole || m_kind == Kind::Real)
            m_wide.append(0);
        else
            m_narrow.append(0);
    }
}

bool ValueColumn::takesPlain(Kind kind)
{
    // A Nulls column adopts the kind offered, and the plain path is taken only when the kinds
    // match.
    if (m_kind == Kind::Nulls)
        becomeKind(kind);
    return m_kind == kind;
}

void ValueColumn::append(const QVariant& value, TextTable& texts)
{
    // Invalid and null values both count as nulls here, and the first one fixes the type that
    // nulls read back as.
    if (value.isNull()) {
        if (!m_nullTypeSet) {
            m_nullTypeSet = true;
            m_nullType = value.metaType();
        } else if (m_kind != Kind::Any && value.metaType() != m_nullType) {
            becomeAny(texts); // nulls of two types: each kept as given
        }
        if (m_kind == Kind::Any) {
            m_any.append(value);
        } else if (m_kind != Kind::Nulls) {
            // Null flags are created only when the first null reaches a typed column, set to false
            // for all earlier rows.
            if (m_nulls.empty())
                m_nulls.resize(size_t(m_size), false);
            m_nulls.push_back(true);
            if (m_kind == Kind::Whole || m_kind == Kind::Real)
                m_wide.append(0);
            else
                m_narrow.append(0);
        }
        ++m_size;
        return;
    }
    const Kind kind = kindOf(value);
    // A Nulls column takes the value's kind. An Any value, or a kind differing from the column's,
    // turns the column to QVariants. For example, an Int column given a LongLong keeps its earlier
    // values as ints and the new one as a long long.
    if (m_kind == Kind::Nulls && kind != Kind::Any)
        becomeKind(kind);
    else if (m_kind != kind)
        becomeAny(texts);
    if (m_kind == Kind::Any) {
        m_any.append(value);
        ++m_size;
        return;
    }
    appendPlain(value, texts);
    appendedPlain();
}

void ValueColumn::appendWhole(qint64 value, TextTable& texts)
{
    // A column of another kind takes the value by the general path, which turns it to Any.
    if (!takesPlain(Kind::Whole))
        return append(QVariant(qlonglong(value)), texts);
    m_wide.append(quint64(value));
    appendedPlain();
}

void ValueColumn::appendReal(double value, TextTable& texts)
{
    if (!takesPlain(Kind::Real))
        return append(QVariant(value), texts);
    m_wide.append(std::bit_cast<quint64>(value));
    appendedPlain();
}

void ValueColumn::appendDate(const QDate& date, TextTable& texts)
{
    // A date outside the plain days is kept as it is.
    const qint64 day = date.isValid() ? date.toJulianDay() : 0;
    // An invalid date passes as day 0 and is stored as kNoDay.
    if (day < 0 || day >= qint64(kNoDay) || !takesPlain(Kind::Day))
        return append(QVariant(date), texts);
    m_narrow.append(dayOf(date));
    appendedPlain();
}

void ValueColumn::appendText(quint32 id, TextTable& texts)
{
    // The id belongs to `texts`; the fallback turns it back into its text.
    if (!takesPlain(Kind::Text))
        return append(QVariant(texts.text(id)), texts);
    m_lastText = id;
    m_narrow.append(id);
    appendedPlain();
}

void ValueColumn::appendPlain(const QVariant& value, TextTable& texts)
{
    switch (m_kind) {
    case Kind::Whole:
        m_wide.append(quint64(value.toLongLong()));
        break;
    case Kind::Real:
        m_wide.append(std::bit_cast<quint64>(value.toDouble()));
        break;
    case Kind::Int:
        m_narrow.append(quint32(value.toInt()));
        break;
    case Kind::Day:
        m_narrow.append(dayOf(value.toDate()));
        break;
    case Kind::Text: {
        // The kind is Text only for a QString value, so the string is read in place without a
        // copy.
        const QString& text = *static_cast<const QString*>(value.constData());
        // A run of one text is often one shared string: the same data is the same text.
        const QString& last = texts.text(m_lastText);
        // m_lastText 0 means there is no earlier text to compare with, and a null text gets id 0
        // from idOf.
        const bool same = m_lastText != 0 && !text.isNull()
                          && ((last.constData() == text.constData() && last.size() == text.size())
                              || last == text);
        if (!same)
            m_lastText = texts.idOf(text);
        m_narrow.append(m_lastText);
        break;
    }
    case Kind::Nulls:
    case Kind::Any:
        break;
    }
}

void ValueColumn::set(qsizetype row, const QVariant& value, TextTable& texts)
{
    // Setting past the end pads the gap with missing values, then appends. With size 3 and row 5,
    // rows 3 and 4 are missing and the value lands at 5.
    if (row >= m_size) {
        appendMissing(row - m_size, texts);
        append(value, texts);
        return;
    }
    // In place when the value is of the column's kind or a null of its nulls' type; else the
    // column holds QVariants.
    const bool typed = m_kind != Kind::Nulls && m_kind != Kind::Any;
    // The first null, or a null of the recorded null type, only flags the row, and the placeholder
    // value stays.
    if (typed && value.isNull() && (!m_nullTypeSet || value.metaType() == m_nullType)) {
        m_nullTypeSet = true;
        m_nullType = value.metaType();
        if (m_nulls.empty())
            m_nulls.resize(size_t(m_size), false);
        m_nulls[size_t(row)] = true;
        return;
    }
    // Any other null, a value of another kind, or a Nulls or Any column leaves the column holding
    // QVariants.
    if (!typed || value.isNull() || kindOf(value) != m_kind)
        becomeAny(texts);
    if (m_kind == Kind::Any) {
        m_any[row] = value;
        return;
    }
    switch (m_kind) {
    case Kind::Whole:
        m_wide[row] = quint64(value.toLongLong());
        break;
    case Kind::Real:
        m_wide[row] = std::bit_cast<quint64>(value.toDouble());
        break;
    case Kind::Int:
        m_narrow[row] = quint32(value.toInt());
        break;
    case Kind::Day:
        m_narrow[row] = dayOf(value.toDate());
        break;
    case Kind::Text:
        m_narrow[row] = texts.idOf(value.toString());
        // Only the last row's id is what appendPlain compares the next text with.
        if (row == m_size - 1)
            m_lastText = m_narrow[row];
        break;
    case Kind::Nulls:
    case Kind::Any:
        break;
    }
    if (!m_nulls.empty())
        m_nulls[size_t(row)] = false;
}

void ValueColumn::truncate(qsizetype size)
{
    if (size >= m_size)
        return;
    // Only the storage of the column's kind is filled, so each list is cut to at most its own
    // length.
    m_wide.truncate(std::min(size, m_wide.size()));
    m_narrow.truncate(std::min(size, m_narrow.size()));
    m_any.truncate(std::min(size, m_any.size()));
    if (!m_nulls.empty())
        m_nulls.resize(size_t(size));
    m_size = size;
    // The last text id is taken from the new last row, or 0 when no row is left.
    m_lastText = m_kind == Kind::Text && size > 0 ? m_narrow[size - 1] : 0;
}

void ValueColumn::erase(qsizetype from, qsizetype to)
{
    to = std::min(to, m_size);
    if (from >= to)
        return;
    // Rows from `to` on move down by the gap, then the tail is cut. With size 10, erase(2, 5)
    // moves rows 5–9 to 2–6 and leaves 7 rows. A Nulls column has nothing to move.
    const qsizetype gap = to - from;
    for (qsizetype row = to; row < m_size; ++row) {
        switch (m_kind) {
        case Kind::Any:
            m_any[row - gap] = m_any[row];
            break;
        case Kind::Whole:
        case Kind::Real:
            m_wide[row - gap] = m_wide[row];
            break;
        case Kind::Int:
        case Kind::Day:
        case Kind::Text:
            m_narrow[row - gap] = m_narrow[row];
            break;
        case Kind::Nulls:
            break;
        }
        if (!m_nulls.empty())
            m_nulls[size_t(row - gap)] = m_nulls[size_t(row)];
    }
    truncate(m_size - gap);
}

void ValueColumn::becomeAny(const TextTable& texts)
{
    // Every row is read back as its QVariant before the plain storage is dropped, so the values
    // read the same afterwards.
    BlockList<QVariant> values;
    for (qsizetype i = 0; i < m_size; ++i)
        values.append(at(i, texts));
    m_any = std::move(values);
    m_wide = {};
    m_narrow = {};
    m_nulls = {};
    m_kind = Kind::Any;
}

QVariant ValueColumn::at(qsizetype row, const TextTable& texts,
                         const std::vector<quint32>* textIds) const
{
    if (m_kind == Kind::Any)
        return m_any[row];
    // A null reads back as a null QVariant of the recorded null type.
    if (m_kind == Kind::Nulls || (!m_nulls.empty() && m_nulls[size_t(row)]))
        return QVariant(m_nullType);
    switch (m_kind) {
    case Kind::Whole:
        return QVariant(qlonglong(m_wide[row]));
    case Kind::Real:
        return QVariant(std::bit_cast<double>(m_wide[row]));
    case Kind::Int:
        return QVariant(int(m_narrow[row]));
    case Kind::Day: {
        const quint32 day = m_narrow[row];
        // kNoDay marks an invalid date.
        return QVariant(day == kNoDay ? QDate() : QDate::fromJulianDay(day));
    }
    case Kind::Text: {
        const quint32 id = m_narrow[row];
        // With `textIds`, the stored id is a run's id and is mapped into `texts` first.
        return QVariant(texts.text(textIds ? (*textIds)[id] : id));
    }
    case Kind::Nulls:
    case Kind::Any:
        break;
    }
    return {};
}

void ValueColumn::appendColumn(const ValueColumn& other, qsizetype from, qsizetype count,
                               TextTable& texts, const std::vector<quint32>* textIds)
{
    // An empty Nulls column takes the other column's kind, so plain values can be copied directly.
    if (m_size == 0 && m_kind == Kind::Nulls && other.m_kind != Kind::Any)
        m_kind = other.m_kind;
    const bool nullsAgree =
        !other.m_nullTypeSet || !m_nullTypeSet || other.m_nullType == m_nullType;
    // Mixed kinds, Any, or disagreeing null types go value by value, which may turn this column to
    // Any.
    if (other.m_kind != m_kind || m_kind == Kind::Any || !nullsAgree) {
        for (qsizetype i = from; i < from + count; ++i)
            append(other.at(i, texts, textIds), texts);
        return;
    }
    // One kind: the plain values are copied, texts by their ids here.
    if (!m_nullTypeSet && other.m_nullTypeSet) {
        m_nullTypeSet = true;
        m_nullType = other.m_nullType;
    }
    // A Nulls column has no storage, so only its size grows.
    if (m_kind != Kind::Nulls) {
        // Null flags are kept only when either side has them. Missing flags on this side become
        // false for its existing rows; missing flags on the other side become false for the copied
        // rows.
        if (!other.m_nulls.empty() || !m_nulls.empty()) {
            if (m_nulls.empty())
                m_nulls.resize(size_t(m_size), false);
            if (other.m_nulls.empty())
                m_nulls.resize(size_t(m_size + count), false);
            else
                m_nulls.insert(m_nulls.end(), other.m_nulls.begin() + from,
                               other.m_nulls.begin() + from + count);
        }
        if (m_kind == Kind::Whole || m_kind == Kind::Real) {
            m_wide.append(other.m_wide, from, count);
        } else if (m_kind != Kind::Text || !textIds) {
            m_narrow.append(other.m_narrow, from, count);
        } else {
            // Run text ids are mapped into this table's ids one by one. Without a map the ids are
            // shared, so they are copied as they are.
            for (qsizetype i = from; i < from + count; ++i)
                m_narrow.append((*textIds)[other.m_narrow[i]]);
        }
        if (m_kind == Kind::Text && count > 0)
            m_lastText = m_narrow[m_narrow.size() - 1];
    }
    m_size += count;
}
