// kestrel::HashTableValue, the map value: an ordered list of entries, each a key and an item of any
// value classes, found by key through a hash index.
//
// Keys may be matched without regard to the case of A-Z (they are then stored lowered) and may be
// stored as text. Through the array interface the table is a list of entry texts "key=item";
// values appended, inserted or set through it are split at their first "=" into a text key and a
// text item. Its numeric views are all zero. Lookups write no state, but the table is not locked:
// one table must not be changed by two threads at once.
#pragma once

#include <cstdint>

#include "kestrel/ArrayValue.h"
#include "kestrel/HashMap.h"
#include "kestrel/ValueArrayValue.h"

namespace kestrel {

class StringValue;

class HashTableValue : public ArrayValue {
    KESTREL_CLASS(HashTableValue, -1)

    // The conversions whose bodies belong to the table, into it and out of it.
    static void registerConverters();

    // Empty, case-sensitive, keys stored as given.
    HashTableValue();
    HashTableValue(const HashTableValue& other);
    ~HashTableValue() override;
    // The flags and the entries as stored, in order.
    HashTableValue& operator=(const HashTableValue& other);

    // ---- Value
    // One byte of case sensitivity, then the keys and the items as value arrays, each with one
    // entry more: the key "__HASHFLAGS__" and an IntegerValue whose bit 0 is convertKeysToStrings.
    void serialize(iByteOutputStream& out) const override;
    // A last key "__HASHFLAGS__" (any case) is taken as the flags entry; without it the flags are off
    // and every entry is kept. Keys are taken as read. Keys and items of different counts are refused.
    void deserialize(iByteInputStream& in) override;
    // h = h * 31 + key hash, then h * 31 + item hash, over the entries.
    std::uint64_t hash() const override;
    std::uint32_t getSize() const override;
    // 0, false, 0.0: a table has no numeric meaning.
    int getInteger() const override;
    bool getBoolean() const override;
    double getDouble() const override;
    Value* cloneValue() const override;
    // The entry texts joined by ","; an entry text holding "," or a double quote is quoted.
    void getString(WideString& out) const override;
    // The entry texts; or one 0, 0.0 or false per entry.
    void getArray(Array<WideString>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<bool>& out) const override;
    // "n items: " and the entry texts separated by " "; bit 0 puts the tag name and ": " first; bit 1
    // cuts a text longer than 100 characters to 100 and appends "...".
    bool dump(WideString& out, int flags) const override;
    // StringValue's tag: the entries are texts.
    const ClassTag& getItemValueType() const override;
    void assignToSameClass(Value& target) const override;
    // 0 against any table, whatever it holds; another class by class name.
    int compare(const Value& other) const override;
    // Deletes every entry; the flags stay.
    void clear() override;

    // ---- ArrayValue
    // The entry the index knows for the key stored at index is removed.
    void remove(std::uint32_t index) override;
    // Never grows; 0 clears; a smaller count removes the entries from count on, so that every
    // entry left is found by its key.
    void resize(std::uint32_t count) override;
    // value's text, split as "key=item", added with addKeyAndItem.
    void appendValue(const Value& value) override;
    // Entries from index on move up one; no test for an equal key is made, and the new entry is the
    // one its key finds.
    void insertValue(std::uint32_t index, const Value& value) override;
    // 0, 0.0, false, for any index.
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    // The entry text.
    void getIthString(std::uint32_t index, WideString& text) const override;
    // A new StringValue holding the entry text.
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    void getIthValue(std::uint32_t index, Value& target) const override;
    // The entry text and an empty type name.
    void getIthXMLText(std::uint32_t index, WideString& text, WideString& typeName) const override;
    // The text split as "key=item", entities left as they are; typeName is not used.
    void appendValueFromXMLText(const WideString& text, const WideString& typeName) override;
    // An index equal to the size appends an entry first; the entry at index is replaced.
    void setIthValue(std::uint32_t index, const Value& value) override;

    // ---- The map
    // The item at a position.
    virtual Value& operator[](std::uint32_t index);
    virtual const Value& operator[](std::uint32_t index) const;
    virtual bool containsKey(const Value& key) const;
    // Throws "containsValue not implemented".
    virtual bool containsValue(const Value& item) const;
    // The stored item, still owned by the table, or null.
    virtual const Value* findKeyItem(const Value& key) const;
    // The key's position, or -1.
    virtual int findKeyIndex(const Value& key) const;
    // Sets the key's item (in place when the classes agree) or adds an entry at the end.
    virtual void addKeyAndItem(const Value& key, const Value& item);
    // The last entry takes the removed one's place; nothing happens for an absent key.
    virtual void removeKey(const Value& key);
    // Switching it off lowers every stored text key; of keys then equal, the later one is found.
    virtual void setCaseSensitive(bool caseSensitive);
    virtual bool getCaseSensitive() const;
    // Applies to keys stored and looked up from now on.
    virtual void setConvertKeysToStrings(bool convert);
    virtual bool getConvertKeysToStrings() const;
    virtual const Value* getIthKey(std::uint32_t index) const;
    virtual const Value* getIthItem(std::uint32_t index) const;
    virtual const ValueArrayValue& getKeys() const;
    virtual const ValueArrayValue& getItems() const;

    // Splits an entry text at its first "=": nothing is trimmed. An empty text, or none or a leading
    // "=", throws "Entry for HashTableValue must be of the form A=B".
    void stringToKeyAndItem(const WideString& text, WideString& key, WideString& item) const;
    void stringToKeyAndItem(const WideString& text, StringValue& key, StringValue& item) const;
    void valueToKeyAndItem(const Value& value, StringValue& key, StringValue& item) const;
    // The entry text of key and item.
    void keyAndItemToValue(const Value& key, const Value& item, StringValue& out) const;

private:
    struct KeyHash {
        std::uint64_t operator()(const Value* key) const;
    };
    struct KeyEquals {
        bool operator()(const Value* stored, const Value* probe) const;
    };
    using Index = HashMap<const Value*, int, KeyHash, KeyEquals>;

    // A value's text: an array's element texts joined by ",", else its XML text.
    void getValueXMLText(const Value& value, WideString& out) const;
    // The position of the key, or -1.
    int findKey(const Value& key) const;
    // The stored form of a key: text when keys are converted, lowered when case does not count.
    Value* cloneKey(const Value& key) const;
    // Takes the other table's rules and clones of its entries in place of its own.
    void copyEntries(const HashTableValue& other);
    // The index points at position p for its key.
    void indexPosition(std::uint32_t p);
    // The index forgets position p when it is the one its key finds; whether it was.
    bool forgetPosition(std::uint32_t p);
    // The index forgets position p, then finds another entry with an equal key if there is one.
    void unindexPosition(std::uint32_t p);
    void rebuildIndex();
    void lowerKey(Value& key) const;

    Index m_index;
    ValueArrayValue m_keys;
    ValueArrayValue m_items;
    bool m_caseSensitive = true;
    bool m_convertKeysToStrings = false;
    // Set by the operations that can store two equal keys; removing an indexed key then looks for
    // the other one, so that no entry is left that its key cannot find.
    bool m_mayHoldEqualKeys = false;
};

}  // namespace kestrel
