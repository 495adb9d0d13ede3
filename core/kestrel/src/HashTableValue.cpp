// kestrel::HashTableValue: the keyed entries, their index, texts and binary form, and the
// conversions into and out of the table.
#include "kestrel/HashTableValue.h"

#include "kestrel/BooleanValue.h"
#include "kestrel/CText.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/TextLists.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(HashTableValue, "Veltrane.value.HashTableValue", ArrayValue)

namespace {

constexpr const char16_t* kClass = u"HashTableValue";
constexpr std::uint32_t kIndexBuckets = 31;
constexpr const char16_t* kFlagsKey = u"__HASHFLAGS__";
constexpr int kFlagConvertKeys = 1;
constexpr std::uint32_t kDumpLimit = 100;
constexpr const char16_t* kEntryForm = u"Entry for HashTableValue must be of the form A=B";

// Only A-Z are folded.
void lowerText(WideString& text) {
    char16_t* units = text.getBuffer();
    const std::uint32_t length = text.getLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        if (units[i] >= u'A' && units[i] <= u'Z') {
            units[i] = static_cast<char16_t>(units[i] + 32);
        }
    }
}

StringValue* textPart(Value& value) { return static_cast<StringValue*>(value.findAs(StringValue::Tag())); }
const StringValue* textPart(const Value& value) {
    return static_cast<const StringValue*>(value.findAs(StringValue::Tag()));
}
StringArrayValue* listPart(Value& value) {
    return static_cast<StringArrayValue*>(value.findAs(StringArrayValue::Tag()));
}
const StringArrayValue* listPart(const Value& value) {
    return static_cast<const StringArrayValue*>(value.findAs(StringArrayValue::Tag()));
}

}  // namespace

std::uint64_t HashTableValue::KeyHash::operator()(const Value* key) const {
    return static_cast<std::uint32_t>(key->hash());
}

bool HashTableValue::KeyEquals::operator()(const Value* stored, const Value* probe) const {
    return stored->compare(*probe) == 0;
}

HashTableValue::HashTableValue() : m_index(kIndexBuckets) {}

HashTableValue::HashTableValue(const HashTableValue& other) : ArrayValue(other), m_index(kIndexBuckets) {
    guarded(kClass, u"HashTableValue", [&] { copyEntries(other); });
}

HashTableValue::~HashTableValue() {
    guardedDestructor(kClass, [this] { clear(); });
}

HashTableValue& HashTableValue::operator=(const HashTableValue& other) {
    return guarded(kClass, u"operator=", [&]() -> HashTableValue& {
        if (this != &other) {
            copyEntries(other);
        }
        return *this;
    });
}

// The entries are cloned straight into emptied lists, in order: filling the lists to size first
// would make null values only for each to be replaced by its clone.
void HashTableValue::copyEntries(const HashTableValue& other) {
    m_caseSensitive = other.m_caseSensitive;
    m_convertKeysToStrings = other.m_convertKeysToStrings;
    m_mayHoldEqualKeys = other.m_mayHoldEqualKeys;
    m_index.clear();
    m_keys.resize(0);
    m_items.resize(0);
    const std::uint32_t size = other.getSize();
    for (std::uint32_t p = 0; p < size; ++p) {
        m_keys.appendValue(other.m_keys[p]);
        m_items.appendValue(other.m_items[p]);
        indexPosition(p);
    }
}

// ---- The index

void HashTableValue::indexPosition(std::uint32_t p) {
    const Value* key = &m_keys[p];
    // The entry is put anew rather than renumbered, so that it points at the key now stored at p and
    // never at one that has been deleted.
    m_index.remove(key, false);
    m_index.put(key, static_cast<int>(p));
}

bool HashTableValue::forgetPosition(std::uint32_t p) {
    const Value* key = &m_keys[p];
    const auto found = m_index.find(key);
    if (found == m_index.end() || found->getValue() != static_cast<int>(p)) {
        return false;
    }
    m_index.remove(key, false);
    return true;
}

void HashTableValue::unindexPosition(std::uint32_t p) {
    const Value* key = &m_keys[p];
    if (!forgetPosition(p) || !m_mayHoldEqualKeys) {
        return;
    }
    for (std::uint32_t q = m_keys.getSize(); q-- > 0;) {
        if (q != p && m_keys[q].compare(*key) == 0) {
            m_index.put(&m_keys[q], static_cast<int>(q));
            return;
        }
    }
}

void HashTableValue::rebuildIndex() {
    m_index.clear();
    for (std::uint32_t p = 0; p < m_keys.getSize(); ++p) {
        indexPosition(p);
    }
}

void HashTableValue::lowerKey(Value& key) const {
    if (StringValue* text = textPart(key)) {
        lowerText(text->getString());
    } else if (StringArrayValue* list = listPart(key)) {
        for (std::uint32_t i = 0; i < list->getSize(); ++i) {
            lowerText((*list)[i]);
        }
    }
}

int HashTableValue::findKey(const Value& key) const {
    return guarded(kClass, u"findKey", [&] {
        if (m_convertKeysToStrings && !(key.getClassTag() == StringValue::Tag())) {
            StringValue asText;
            key.getString(asText.getString());
            return findKey(asText);
        }
        const Value* probe = &key;
        StringValue loweredText;
        StringArrayValue loweredList;
        if (!m_caseSensitive) {
            if (const StringValue* text = textPart(key)) {
                loweredText = *text;
                lowerText(loweredText.getString());
                probe = &loweredText;
            } else if (const StringArrayValue* list = listPart(key)) {
                loweredList = *list;
                lowerKey(loweredList);
                probe = &loweredList;
            }
        }
        const auto found = m_index.find(probe);
        return found == m_index.end() ? -1 : found->getValue();
    });
}

Value* HashTableValue::cloneKey(const Value& key) const {
    return guarded(kClass, u"cloneKey", [&] {
        Value* stored = nullptr;
        if (m_convertKeysToStrings && !(key.getClassTag() == StringValue::Tag())) {
            StringValue* text = StringValue::newInstance();
            stored = text;
            ObjPtr<Value> held(stored);
            key.getString(text->getString());
            held.release();
        } else {
            stored = key.cloneValue();
        }
        if (!m_caseSensitive) {
            lowerKey(*stored);
        }
        return stored;
    });
}

// ---- The map

Value& HashTableValue::operator[](std::uint32_t index) { return m_items[index]; }

const Value& HashTableValue::operator[](std::uint32_t index) const { return m_items[index]; }

bool HashTableValue::containsKey(const Value& key) const {
    return guarded(kClass, u"containsKey", [&] { return findKey(key) >= 0; });
}

bool HashTableValue::containsValue(const Value&) const {
    return guarded(kClass, u"containsValue", []() -> bool { throw Exception(u"containsValue not implemented"); });
}

const Value* HashTableValue::findKeyItem(const Value& key) const {
    return guarded(kClass, u"findKeyItem", [&]() -> const Value* {
        const int p = findKey(key);
        return p < 0 ? nullptr : &m_items[static_cast<std::uint32_t>(p)];
    });
}

int HashTableValue::findKeyIndex(const Value& key) const {
    return guarded(kClass, u"findKeyIndex", [&] { return findKey(key); });
}

void HashTableValue::addKeyAndItem(const Value& key, const Value& item) {
    guarded(kClass, u"addKeyAndItem", [&] {
        const int found = findKey(key);
        if (found >= 0) {
            m_items.setIthValue(static_cast<std::uint32_t>(found), item);
            return;
        }
        ObjPtr<Value> storedKey(cloneKey(key));
        ObjPtr<Value> storedItem(item.cloneValue());
        m_keys.appendValue(storedKey.release());
        {
            OnFailure dropKey([&] { m_keys.remove(m_keys.getSize() - 1); });
            m_items.appendValue(storedItem.release());
        }
        indexPosition(m_keys.getSize() - 1);
    });
}

void HashTableValue::removeKey(const Value& key) {
    guarded(kClass, u"removeKey", [&] {
        const int found = findKey(key);
        if (found < 0) {
            return;
        }
        const auto p = static_cast<std::uint32_t>(found);
        const std::uint32_t last = m_keys.getSize() - 1;
        forgetPosition(p);
        if (p != last) {
            // The last entry takes the freed place: one move and one re-index instead of a shift.
            const bool lastIndexed = forgetPosition(last);
            m_keys.attachIthValue(p, m_keys.detachIthValue(last));
            m_items.attachIthValue(p, m_items.detachIthValue(last));
            if (lastIndexed) {
                indexPosition(p);
            }
        }
        m_keys.resize(last);
        m_items.resize(last);
        if (m_mayHoldEqualKeys) {
            // Another entry with the removed key becomes the one that the key finds.
            for (std::uint32_t q = m_keys.getSize(); q-- > 0;) {
                if (findKey(m_keys[q]) < 0) {
                    indexPosition(q);
                }
            }
        }
    });
}

void HashTableValue::setCaseSensitive(bool caseSensitive) {
    if (caseSensitive == m_caseSensitive) {
        return;
    }
    m_caseSensitive = caseSensitive;
    if (caseSensitive || m_keys.getSize() == 0) {
        return;
    }
    for (std::uint32_t p = 0; p < m_keys.getSize(); ++p) {
        lowerKey(m_keys[p]);
    }
    m_mayHoldEqualKeys = true;
    rebuildIndex();
}

bool HashTableValue::getCaseSensitive() const { return m_caseSensitive; }

void HashTableValue::setConvertKeysToStrings(bool convert) { m_convertKeysToStrings = convert; }

bool HashTableValue::getConvertKeysToStrings() const { return m_convertKeysToStrings; }

const Value* HashTableValue::getIthKey(std::uint32_t index) const { return &m_keys[index]; }

const Value* HashTableValue::getIthItem(std::uint32_t index) const { return &m_items[index]; }

const ValueArrayValue& HashTableValue::getKeys() const { return m_keys; }

const ValueArrayValue& HashTableValue::getItems() const { return m_items; }

// ---- Entry texts

void HashTableValue::stringToKeyAndItem(const WideString& text, WideString& key, WideString& item) const {
    guarded(kClass, u"stringToKeyAndItem", [&] {
        const char16_t* units = text.c_str();
        const std::uint32_t length = text.getLength();
        std::uint32_t equals = 0;
        while (equals < length && units[equals] != u'=') {
            ++equals;
        }
        if (length == 0 || equals == length || equals == 0) {
            throw Exception(kEntryForm);
        }
        key.assign(units, equals);
        item.assign(units + equals + 1, length - equals - 1);
    });
}

void HashTableValue::stringToKeyAndItem(const WideString& text, StringValue& key, StringValue& item) const {
    stringToKeyAndItem(text, key.getString(), item.getString());
}

void HashTableValue::valueToKeyAndItem(const Value& value, StringValue& key, StringValue& item) const {
    guarded(kClass, u"valueToKeyAndItem", [&] {
        WideString text;
        value.getString(text);
        stringToKeyAndItem(text, key, item);
    });
}

void HashTableValue::getValueXMLText(const Value& value, WideString& out) const {
    guarded(kClass, u"getValueXMLText", [&] {
        if (const void* part = value.findAs(ArrayValue::Tag())) {
            const auto& array = *static_cast<const ArrayValue*>(part);
            Array<WideString> texts;
            texts.resize(array.getSize());
            WideString typeName;
            for (std::uint32_t i = 0; i < array.getSize(); ++i) {
                array.getIthXMLText(i, texts[i], typeName);
            }
            util::multipleStringsToSingleString(texts, u",", out);
            return;
        }
        WideString typeName;
        value.getXMLText(out, typeName);
    });
}

void HashTableValue::keyAndItemToValue(const Value& key, const Value& item, StringValue& out) const {
    guarded(kClass, u"keyAndItemToValue", [&] {
        WideString text;
        getValueXMLText(key, out.getString());
        out.getString() += u"=";
        getValueXMLText(item, text);
        out.getString() += text;
    });
}

// ---- Value

void HashTableValue::serialize(iByteOutputStream& out) const {
    guarded(kClass, u"serialize", [&] {
        Value::serialize(out);
        out.writeUnsignedChar(m_caseSensitive ? 1 : 0);
        // The flags travel as one more entry, written without touching the table.
        const StringValue flagsKey(kFlagsKey);
        const IntegerValue flags(m_convertKeysToStrings ? kFlagConvertKeys : 0);
        const std::uint32_t size = getSize();
        out.writeInt(static_cast<std::int32_t>(size + 1));
        for (std::uint32_t p = 0; p < size; ++p) {
            out.writeString(m_keys[p].getClassTag().getName());
            m_keys[p].serialize(out);
        }
        out.writeString(flagsKey.getClassTag().getName());
        flagsKey.serialize(out);
        out.writeInt(static_cast<std::int32_t>(size + 1));
        for (std::uint32_t p = 0; p < size; ++p) {
            out.writeString(m_items[p].getClassTag().getName());
            m_items[p].serialize(out);
        }
        out.writeString(flags.getClassTag().getName());
        flags.serialize(out);
    });
}

void HashTableValue::deserialize(iByteInputStream& in) {
    guarded(kClass, u"deserialize", [&] {
        clear();
        Value::deserialize(in);
        unsigned char byte = 0;
        if (in.readByte(byte) != 1) {
            throw Exception(u"EOF reading bool");
        }
        m_caseSensitive = byte != 0;
        m_convertKeysToStrings = false;
        // A half-read table is left empty.
        OnFailure clearHalfRead([this] { clear(); });
        m_keys.deserialize(in);
        m_items.deserialize(in);
        if (m_keys.getSize() != m_items.getSize()) {
            throw Exception(u"The HashTableValue has %d keys but %d items", static_cast<int>(m_keys.getSize()),
                            static_cast<int>(m_items.getSize()));
        }
        const std::uint32_t size = m_keys.getSize();
        if (size > 0) {
            const StringValue* last = textPart(m_keys[size - 1]);
            if (last != nullptr && m_keys[size - 1].getClassTag() == StringValue::Tag() &&
                last->getString().c_str() != nullptr && compareNoCase(last->getString().c_str(), kFlagsKey) == 0) {
                const auto* flags = static_cast<const IntegerValue*>(m_items[size - 1].getAs(IntegerValue::Tag()));
                m_convertKeysToStrings = (flags->getInteger() & kFlagConvertKeys) != 0;
                m_keys.resize(size - 1);
                m_items.resize(size - 1);
            }
        }
        // Data from elsewhere may hold equal keys.
        m_mayHoldEqualKeys = true;
        rebuildIndex();
    });
}

std::uint64_t HashTableValue::hash() const {
    return guarded(kClass, u"hash", [&] {
        std::uint64_t h = 0;
        for (std::uint32_t p = 0; p < getSize(); ++p) {
            h = h * 31 + m_keys[p].hash();
            h = h * 31 + m_items[p].hash();
        }
        return h;
    });
}

std::uint32_t HashTableValue::getSize() const { return m_keys.getSize(); }

int HashTableValue::getInteger() const { return 0; }

bool HashTableValue::getBoolean() const { return false; }

double HashTableValue::getDouble() const { return 0.0; }

Value* HashTableValue::cloneValue() const { return m_class().takeCopy(*this); }

void HashTableValue::getString(WideString& out) const { getValueXMLText(*this, out); }

void HashTableValue::getArray(Array<WideString>& out) const {
    out.resize(getSize());
    for (std::uint32_t p = 0; p < getSize(); ++p) {
        getIthString(p, out[p]);
    }
}

void HashTableValue::getArray(Array<double>& out) const {
    out.resize(getSize());
    for (std::uint32_t p = 0; p < getSize(); ++p) {
        out[p] = 0.0;
    }
}

void HashTableValue::getArray(Array<int>& out) const {
    out.resize(getSize());
    for (std::uint32_t p = 0; p < getSize(); ++p) {
        out[p] = 0;
    }
}

void HashTableValue::getArray(Array<bool>& out) const {
    out.resize(getSize());
    for (std::uint32_t p = 0; p < getSize(); ++p) {
        out[p] = false;
    }
}

bool HashTableValue::dump(WideString& out, int flags) const {
    return guarded(kClass, u"dump", [&] {
        out = u"";
        if ((flags & 1) != 0) {
            out.append(getClassTag().getName(), WideString::npos);
            out += u": ";
        }
        const std::uint32_t size = getSize();
        out += size;
        out += size == 1 ? u" item: " : u" items: ";
        WideString entry;
        for (std::uint32_t p = 0; p < size; ++p) {
            if (p > 0) {
                out += u" ";
            }
            getIthString(p, entry);
            out += entry;
        }
        if ((flags & 2) != 0 && out.getLength() > kDumpLimit) {
            WideString cut;
            cut.assign(out.c_str(), kDumpLimit);
            out = cut;
            out += u"...";
        }
        return true;
    });
}

const ClassTag& HashTableValue::getItemValueType() const { return StringValue::Tag(); }

void HashTableValue::assignToSameClass(Value& target) const {
    *static_cast<HashTableValue*>(target.getAs(Tag())) = *this;
}

int HashTableValue::compare(const Value& other) const {
    if (other.getClassTag() == Tag()) {
        return 0;
    }
    return compareClassNames(other);
}

void HashTableValue::clear() {
    guarded(kClass, u"clear", [&] {
        m_index.clear();
        m_keys.clear();
        m_items.clear();
        m_mayHoldEqualKeys = false;
    });
}

// ---- ArrayValue

void HashTableValue::remove(std::uint32_t index) {
    guarded(kClass, u"remove", [&] {
        if (index >= getSize()) {
            throw InvalidIndexException(static_cast<int>(index), static_cast<int>(getSize()) - 1);
        }
        removeKey(m_keys[index]);
    });
}

void HashTableValue::resize(std::uint32_t count) {
    guarded(kClass, u"resize", [&] {
        const std::uint32_t size = getSize();
        if (count >= size) {
            return;
        }
        if (count == 0) {
            clear();
            return;
        }
        for (std::uint32_t p = count; p < size; ++p) {
            unindexPosition(p);
        }
        m_keys.resize(count);
        m_items.resize(count);
        if (m_mayHoldEqualKeys) {
            // A key cut off may have been the indexed one of a pair whose other half stays.
            rebuildIndex();
        }
    });
}

void HashTableValue::appendValue(const Value& value) {
    guarded(kClass, u"appendValue", [&] {
        StringValue key;
        StringValue item;
        valueToKeyAndItem(value, key, item);
        addKeyAndItem(key, item);
    });
}

void HashTableValue::insertValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"insertValue", [&] {
        const std::uint32_t size = getSize();
        if (index > size) {
            throw Exception(u"Tried to insert after end of HashTableValue");
        }
        if (index == size) {
            appendValue(value);
            return;
        }
        StringValue key;
        StringValue item;
        valueToKeyAndItem(value, key, item);
        ObjPtr<Value> storedKey(cloneKey(key));
        ObjPtr<Value> storedItem(item.cloneValue());
        m_mayHoldEqualKeys = true;
        m_keys.insertValue(index, NullValue());
        m_items.insertValue(index, NullValue());
        m_keys.attachIthValue(index, storedKey.release());
        m_items.attachIthValue(index, storedItem.release());
        // Every entry from index on has moved: its index entry is put anew.
        for (std::uint32_t p = size + 1; p-- > index + 1;) {
            indexPosition(p);
        }
        indexPosition(index);
    });
}

double HashTableValue::getIthDouble(std::uint32_t) const { return 0.0; }

int HashTableValue::getIthInteger(std::uint32_t) const { return 0; }

bool HashTableValue::getIthBoolean(std::uint32_t) const { return false; }

void HashTableValue::getIthString(std::uint32_t index, WideString& text) const {
    guarded(kClass, u"getIthString", [&] {
        StringValue entry;
        keyAndItemToValue(m_keys[index], m_items[index], entry);
        text = entry.getString();
    });
}

void HashTableValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    guarded(kClass, u"getIthValue", [&] {
        StringValue* made = StringValue::newInstance();
        ObjPtr<Value> fresh(made);
        keyAndItemToValue(m_keys[index], m_items[index], *made);
        holder = fresh.release();
    });
}

void HashTableValue::getIthValue(std::uint32_t index, Value& target) const {
    guarded(kClass, u"getIthValue", [&] {
        StringValue entry;
        keyAndItemToValue(m_keys[index], m_items[index], entry);
        entry.assignTo(target);
    });
}

void HashTableValue::getIthXMLText(std::uint32_t index, WideString& text, WideString& typeName) const {
    guarded(kClass, u"getIthXMLText", [&] {
        getIthString(index, text);
        typeName = u"";
    });
}

void HashTableValue::appendValueFromXMLText(const WideString& text, const WideString&) {
    guarded(kClass, u"appendValueFromXMLText", [&] {
        StringValue key;
        StringValue item;
        stringToKeyAndItem(text, key, item);
        addKeyAndItem(key, item);
    });
}

void HashTableValue::setIthValue(std::uint32_t index, const Value& value) {
    guarded(kClass, u"setIthValue", [&] {
        const std::uint32_t size = getSize();
        if (index > size) {
            throw InvalidIndexException(static_cast<int>(index), static_cast<int>(size) - 1);
        }
        // Split before anything changes, so that a malformed text leaves the table as it was.
        StringValue key;
        StringValue item;
        valueToKeyAndItem(value, key, item);
        ObjPtr<Value> storedKey(cloneKey(key));
        ObjPtr<Value> storedItem(item.cloneValue());
        m_mayHoldEqualKeys = true;
        if (index == size) {
            m_keys.appendValue(NullValue());
            m_items.appendValue(NullValue());
        } else {
            unindexPosition(index);
        }
        m_keys.attachIthValue(index, storedKey.release());
        m_items.attachIthValue(index, storedItem.release());
        indexPosition(index);
    });
}

// ---- Conversions

namespace {

void throwIfEmpty(const HashTableValue& from, const char16_t* format) {
    if (from.getSize() == 0) {
        throw InvalidIndexException(format, from.getClassTag().getName());
    }
}

void toBooleanValue(const HashTableValue& from, BooleanValue& to) {
    throwIfEmpty(from, u"Unable to get a boolean from a zero-length array of type %hs.");
    to = from.getIthBoolean(0);
}

void toDoubleValue(const HashTableValue& from, DoubleValue& to) {
    throwIfEmpty(from, u"Unable to get a double from a zero-length array of type %hs.");
    to = from.getIthDouble(0);
}

void toIntegerValue(const HashTableValue& from, IntegerValue& to) {
    throwIfEmpty(from, u"Unable to get an integer from a zero-length array of type %hs.");
    to = from.getIthInteger(0);
}

void toStringValue(const HashTableValue& from, StringValue& to) {
    throwIfEmpty(from, u"Unable to get a string from a zero-length array of type %hs.");
    from.getIthString(0, to.getString());
}

void toStringArray(const HashTableValue& from, StringArrayValue& to) {
    to.resize(from.getSize());
    for (std::uint32_t p = 0; p < from.getSize(); ++p) {
        from.getIthString(p, to[p]);
    }
}

void toHashTable(const HashTableValue& from, HashTableValue& to) { to = from; }

// No value has Value's own tag, so nothing reaches here; handing the target back to assignTo would
// only come back to this pair, so it is refused instead.
void toValue(const HashTableValue& from, Value& to) {
    throw Exception("Could not convert from %hs to %hs", from.getClassTag().getName(), to.getClassTag().getName());
}

void nullToHashTable(const NullValue&, HashTableValue& to) { to.clear(); }

// Entries added before a malformed text stay.
void textsToHashTable(const StringArrayValue& from, HashTableValue& to) {
    to.clear();
    StringValue key;
    StringValue item;
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        to.stringToKeyAndItem(from[i], key, item);
        to.addKeyAndItem(key, item);
    }
}

}  // namespace

void HashTableValue::registerConverters() {
    static const FunctionConverter<HashTableValue, BooleanValue, &toBooleanValue> booleanValue;
    static const FunctionConverter<HashTableValue, DoubleValue, &toDoubleValue> doubleValue;
    static const FunctionConverter<HashTableValue, IntegerValue, &toIntegerValue> integerValue;
    static const FunctionConverter<HashTableValue, StringValue, &toStringValue> stringValue;
    static const FunctionConverter<HashTableValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<HashTableValue, HashTableValue, &toHashTable> hashTable;
    static const FunctionConverter<HashTableValue, Value, &toValue> value;
    static const FunctionConverter<NullValue, HashTableValue, &nullToHashTable> fromNull;
    static const FunctionConverter<StringArrayValue, HashTableValue, &textsToHashTable> fromTexts;
}

}  // namespace kestrel
