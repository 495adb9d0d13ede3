// The hash-table built-ins over handle tables and hash table values, hashcode, and the reset of the
// handle tables.
#include <cstdint>

#include "BuiltInNodes.h"
#include "KestrelHash.h"
#include "VariableValues.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::HashTableValue;
using kestrel::Value;
using kestrel::WideString;

namespace {

// Implements the script functions that create, change and read hash tables of two kinds: handle
// tables, named by an integer identifier, and hash table values held in script variables. A call
// first resolves its table argument through changingTable or readingTable, then reads its
// remaining arguments, and then works either on the value directly or on the handle table inside
// KestrelHashHandles::With. Nodes keep copies of keys and answers in their own members, so a
// returned reference outlives the call that produced it. The registrations at the end bind each
// script name to its node.
const bool g_resetterAdded = [] {
    // The lambda runs while the static objects are initialized, so the reset is registered without
    // a call from elsewhere; the bool merely gives the initializer something to store.
    kestrel::Class::AddClassResetter(KestrelHashHandles::Reset);
    return true;
}();

// A text without a buffer is treated as the empty string, so both name the same key in a handle
// table.
const char16_t* keyOf(const WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// Null means that the value is no hash table, which the callers take as the sign to read it as an
// identifier.
HashTableValue* hashValueOf(const Value& value) {
    return static_cast<HashTableValue*>(value.findAs(HashTableValue::Tag()));
}

// Accepts null, so that the result of a key lookup can be passed on without a test of its own.
kestrel::ArrayValue* arrayValueOf(Value* value) {
    return value == nullptr ? nullptr : static_cast<kestrel::ArrayValue*>(value->findAs(kestrel::ArrayValue::Tag()));
}

// The table a call works on: a hash table value, or the identifier of a handle table.
struct TableArgument {
    // The variable whose value is a hash table value, for the changing built-ins; its value is
    // taken again after the other arguments are read, which may have moved it.
    zqRefCount<zqExpressionVariableInterface> variable;
    // Set by readingTable alone. It points into what the argument node answered and owns nothing.
    const HashTableValue* value = nullptr;
    // Meaningful only while both variable and value are null; callers test those first.
    std::int32_t id = -1;

    // Requires that variable is set and still holds a hash table value. Call it after the last
    // argument has been read and use the reference at once.
    HashTableValue& editable(ExpressionContext& context) const {
        return *hashValueOf(variable->GetEditableRaw(context));
    }
};

// The changing built-ins edit a hash table value in place through its variable; anything else
// gives the identifier, which is checked here (empty slots too, unless only the range counts).
TableArgument changingTable(zqValueExprImp& argument, ExpressionContext& context, int line, bool rangeOnly) {
    // At most one of variable and id is filled in; value stays null here, so the changing
    // built-ins branch on variable.
    TableArgument table;
    if (zqRefCount<zqExpressionVariableInterface> variable = argument.GetVariable(context)) {
        Value& value = variable->GetEditableRaw(context);
        // The reference is used just for this test and for the integer below. It is not stored,
        // because later arguments can run script code that changes the variable.
        if (hashValueOf(value) != nullptr) {
            table.variable = variable;
            return table;
        }
        // A variable holding anything else is read as an identifier: after h := hashcreate(), the
        // number in h selects the handle table.
        table.id = value.getInteger();
    } else {
        // An argument without a variable, such as a literal or a computed number, can only name a
        // handle table here, since there is nothing to edit in place.
        table.id = argument.AsValue(context).getInteger();
    }
    if (!rangeOnly) {
        // Checking now makes a bad identifier fail before the key and value arguments are
        // evaluated, so their side effects do not happen.
        KestrelHashHandles::Check(table.id, line);
    }
    return table;
}

// Resolves the table for built-ins that only read. It needs no variable, so a hash table value
// coming from any expression will do.
TableArgument readingTable(zqValueExprImp& argument, ExpressionContext& context, int line) {
    TableArgument table;
    const Value& value = argument.AsValue(context);
    table.value = hashValueOf(value);
    // The integer is read and checked only when the value is no hash table; callers therefore
    // branch on value being non-null.
    if (table.value == nullptr) {
        table.id = value.getInteger();
        KestrelHashHandles::Check(table.id, line);
    }
    return table;
}

// The stored value copied into the node's holder, so that no other thread's change reaches what
// the script goes on reading.
const Value& copied(const Value* stored, kestrel::ObjPtr<Value>& holder, const kestrel::NullValue& none) {
    // A missing entry is answered with the caller's null value, so the callers can return a
    // reference in both cases.
    if (stored == nullptr) {
        return none;
    }
    // A holder of the same class is overwritten in place, which saves a new object; any other
    // class needs a fresh clone. Either way the previous answer is gone, so a returned reference
    // is good only until the node is evaluated again.
    if (holder.get() != nullptr && holder->getClassTag() == stored->getClassTag()) {
        stored->assignTo(*holder);
    } else {
        holder = stored->cloneValue();
    }
    return *holder;
}

// A position from a script's index, counted from 1.
std::int32_t positionOf(double index) {
    // The fraction is dropped before the shift: 1 gives 0, 2.9 gives 2 and then 1, and 0 gives -1.
    const std::int32_t whole = zqTruncateToInt32(index);
    // Subtracting 1 from INT32_MIN would overflow a signed integer, which is undefined, so that
    // value stays as it is.
    return whole == INT32_MIN ? INT32_MIN : whole - 1;
}

// ---- hashcreate

class zqHashCreateExprImp final : public zqNumericExprImp {
public:
    zqHashCreateExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_caseSensitive(zqTakeOptionalArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_caseSensitive); }
    double AsDouble(ExpressionContext& context) override {
        // The argument is read before the table is made, so that a failing argument leaves no
        // table behind.
        const bool caseSensitive = m_caseSensitive != nullptr && m_caseSensitive->AsBool(context);
        return KestrelHashHandles::Create(caseSensitive);
    }

private:
    // Null when the script gives no argument, which counts as false.
    zqRefCount<zqValueExprImp> m_caseSensitive;
};

// ---- hashvaluecreate

constexpr const char16_t* kHashValueCreate = u"HashValueCreate";

// The node owns the table and answers with a reference to it. Only AsValue gives a result; reading
// the call as text, number or boolean, or running it as a statement, throws, because the table
// would be lost.
class zqHashValueCreateExprImp final : public zqValueResultExprImp {
public:
    zqHashValueCreateExprImp(int line, zqExpressionVariableFactory&,
                             const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line),
          m_caseSensitive(zqTakeOptionalArgument(arguments, 1)),
          m_convertKeys(zqTakeOptionalArgument(arguments, 2)) {}
    void Reset() override {}
    void DoesSomethingCheck() const override {
        throw kestrel::Exception(u"line %ld, Statement doesn't appear to do anything. Try assigning the return value "
                                 u"of the HashValueCreate function. E.g.:\n  newhash := HashValueCreate();",
                                 GetLineNum());
    }
    const Value& AsValue(ExpressionContext& context) override {
        // The two settings are taken anew at each evaluation, and their defaults differ:
        // HashValueCreate() gives case sensitivity off and key conversion on, while
        // HashValueCreate(true, false) reverses both.
        m_value.setCaseSensitive(m_caseSensitive != nullptr && m_caseSensitive->AsBool(context));
        m_value.setConvertKeysToStrings(m_convertKeys == nullptr || m_convertKeys->AsBool(context));
        return m_value;
    }
    const WideString& AsString(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, Cannot evaluate '%ls' as a string.", GetLineNum(), kHashValueCreate);
    }
    double AsDouble(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, Cannot evaluate '%ls' as a number.", GetLineNum(), kHashValueCreate);
    }
    bool AsBool(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, Cannot evaluate '%ls' as a boolean.", GetLineNum(), kHashValueCreate);
    }
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, You must use the resulting value from HashValueCreate to assign to a "
                                 u"property or in another expression.",
                                 GetLineNum());
    }

private:
    zqRefCount<zqValueExprImp> m_caseSensitive;
    zqRefCount<zqValueExprImp> m_convertKeys;
    // Lives as long as the node; AsValue hands out this same object each time.
    HashTableValue m_value;
};

// ---- hashdestroy, hashclear

class zqHashDestroyExprImp final : public zqStatementExprImp {
public:
    // For a handle table the identifier's table is destroyed. A hash table value has no identifier
    // to give up, so it is emptied and the variable goes on holding a table.
    zqHashDestroyExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_table(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_table); }
    void Evaluate(ExpressionContext& context) override {
        // With rangeOnly true, changingTable leaves the identifier unchecked and Destroy receives
        // it together with the line for its own check.
        const TableArgument table = changingTable(*m_table, context, GetLineNum(), true);
        if (table.variable) {
            table.editable(context).clear();
        } else {
            KestrelHashHandles::Destroy(table.id, GetLineNum());
        }
    }

private:
    zqRefCount<zqValueExprImp> m_table;
};

// On a hash table value this does the same as hashdestroy. On a handle table it only removes the
// entries, so the identifier stays usable, and an identifier whose slot is empty fails in
// changingTable.
class zqHashClearExprImp final : public zqStatementExprImp {
public:
    zqHashClearExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line), m_table(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_table); }
    void Evaluate(ExpressionContext& context) override {
        const TableArgument table = changingTable(*m_table, context, GetLineNum(), false);
        if (table.variable) {
            table.editable(context).clear();
        } else {
            KestrelHashHandles::With(table.id, GetLineNum(), [](KestrelHash& hash) { hash.Clear(); });
        }
    }

private:
    zqRefCount<zqValueExprImp> m_table;
};

// ---- hashadd, hashappendvalue, hashremove

// What the three share: the table, then the key (text for a handle table, a value kept in the
// node for a hash table value) read after it.
class zqHashKeyedStatementExprImp : public zqStatementExprImp {
public:
    void Reset() override {
        zqResetArgument(m_table);
        zqResetArgument(m_key);
        // Null for hashremove, which has no value argument; zqResetArgument is handed it all the
        // same.
        zqResetArgument(m_value);
    }

protected:
    // The flag withValue tells whether a third argument exists. Without it m_value stays null, and
    // a derived class must not evaluate it.
    zqHashKeyedStatementExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, bool withValue)
        : zqStatementExprImp(line),
          m_table(zqTakeArgument(arguments, 1)),
          m_key(zqTakeArgument(arguments, 2)),
          m_value(withValue ? zqTakeArgument(arguments, 3) : zqRefCount<zqValueExprImp>()) {}

    // Call this before valueKey or textKey, so that the arguments are evaluated in the order in
    // which the script wrote them.
    TableArgument table(ExpressionContext& context) {
        return changingTable(*m_table, context, GetLineNum(), false);
    }
    // The key of a hash table value, copied: reading the value argument may change what the
    // key's node answered.
    const Value& valueKey(ExpressionContext& context) {
        const Value& key = m_key->AsValue(context);
        // Works like copied(): the object is reused while the class of the key stays the same and
        // cloned when it changes. The reference holds until the next valueKey call on this node.
        if (m_keyCopy.get() != nullptr && m_keyCopy->getClassTag() == key.getClassTag()) {
            key.assignTo(*m_keyCopy);
        } else {
            m_keyCopy = key.cloneValue();
        }
        return *m_keyCopy;
    }
    const WideString& textKey(ExpressionContext& context) {
        // Kept in the node for the same reason as the value key: evaluating the value argument
        // afterwards may rewrite the text that the key's node returned.
        m_keyText = m_key->AsString(context);
        return m_keyText;
    }

    zqRefCount<zqValueExprImp> m_table;
    zqRefCount<zqValueExprImp> m_key;
    zqRefCount<zqValueExprImp> m_value;

private:
    kestrel::ObjPtr<Value> m_keyCopy;
    WideString m_keyText;
};

// Evaluates table, key and value in that order and only then touches the table, so a failing
// argument leaves the entries unchanged.
class zqHashAddExprImp final : public zqHashKeyedStatementExprImp {
public:
    zqHashAddExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqHashKeyedStatementExprImp(line, arguments, true) {}
    void Evaluate(ExpressionContext& context) override {
        const TableArgument found = table(context);
        if (found.variable) {
            const Value& key = valueKey(context);
            const Value& value = m_value->AsValue(context);
            // The table is fetched through the variable here, after both arguments, and not where
            // it was first recognized.
            found.editable(context).addKeyAndItem(key, value);
            return;
        }
        const WideString& key = textKey(context);
        const Value& value = m_value->AsValue(context);
        // Key and value are evaluated before With is entered, so the callback does nothing but
        // store and runs no script code.
        KestrelHashHandles::With(found.id, GetLineNum(), [&](KestrelHash& hash) { hash.SetValue(keyOf(key), value); });
    }
};

// The array stored under a key: S itself when it is an array, else a new array of S's array class
// holding S, or of V's class when there is no S; V is appended.
kestrel::ObjPtr<Value> appended(const Value* stored, const Value& value) {
    // Both callers append in place when the stored value is already an array, so here it is null
    // or a single value. With 5 stored and 7 given the result is an array of 5 and 7; with nothing
    // stored, an array of 7 alone.
    kestrel::ObjPtr<Value> array = zqNewArrayOf((stored != nullptr ? *stored : value).getArrayValueType());
    auto* items = static_cast<kestrel::ArrayValue*>(array->getAs(kestrel::ArrayValue::Tag()));
    if (stored != nullptr) {
        items->appendValue(*stored);
    }
    items->appendValue(value);
    return array;
}

// The two kinds of table differ on the first append. Appending 7 and then 8 under a new key of a
// hash table value stores plain 7 and then an array of 7 and 8; a handle table stores an array of
// 7 at once and then extends it to 7 and 8.
class zqHashAppendValueExprImp final : public zqHashKeyedStatementExprImp {
public:
    zqHashAppendValueExprImp(int line, zqExpressionVariableFactory&,
                             const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqHashKeyedStatementExprImp(line, arguments, true) {}
    void Evaluate(ExpressionContext& context) override {
        const TableArgument found = table(context);
        if (found.variable) {
            const Value& key = valueKey(context);
            const Value& value = m_value->AsValue(context);
            HashTableValue& hash = found.editable(context);
            // The lookup returns a pointer to const, but the item belongs to the table just
            // obtained for editing, so it may be changed in place.
            Value* stored = const_cast<Value*>(hash.findKeyItem(key));
            if (kestrel::ArrayValue* array = arrayValueOf(stored)) {
                array->appendValue(value);
            } else if (stored != nullptr) {
                // The new array is complete before the table is changed, and the temporary that
                // owns it lives until the end of this statement.
                hash.addKeyAndItem(key, *appended(stored, value));
            } else {
                hash.addKeyAndItem(key, value);
            }
            return;
        }
        const WideString& key = textKey(context);
        const Value& value = m_value->AsValue(context);
        KestrelHashHandles::With(found.id, GetLineNum(), [&](KestrelHash& hash) {
            // Lookup and change share one With call, so the stored pointer is not used after the
            // callback has ended.
            Value* stored = hash.Find(keyOf(key));
            if (kestrel::ArrayValue* array = arrayValueOf(stored)) {
                array->appendValue(value);
            } else {
                // Covers both a missing key and a stored single value; appended() tells them apart
                // by the null pointer.
                hash.SetValue(keyOf(key), *appended(stored, value));
            }
        });
    }
};

class zqHashRemoveExprImp final : public zqHashKeyedStatementExprImp {
public:
    // Passing false means that no third argument is taken, in line with the two that the
    // registration allows.
    zqHashRemoveExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqHashKeyedStatementExprImp(line, arguments, false) {}
    void Evaluate(ExpressionContext& context) override {
        const TableArgument found = table(context);
        if (found.variable) {
            const Value& key = valueKey(context);
            found.editable(context).removeKey(key);
            return;
        }
        const WideString& key = textKey(context);
        KestrelHashHandles::With(found.id, GetLineNum(), [&](KestrelHash& hash) { hash.Remove(keyOf(key)); });
    }
};

// ---- hashfind, hashcontains, hashfindindex

class zqHashFindExprImp final : public zqValueResultExprImp {
public:
    zqHashFindExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueResultExprImp(line), m_table(zqTakeArgument(arguments, 1)), m_key(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_table);
        zqResetArgument(m_key);
    }
    void DoesSomethingCheck() const override {}
    // As a statement of its own, hashfind does nothing: neither the table nor the key is
    // evaluated, so a bad identifier goes unreported.
    void Evaluate(ExpressionContext&) override {}
    bool AsBool(ExpressionContext& context) override {
        const Value& found = AsValue(context);
        // An answer of size 0 counts as false without being asked for its boolean.
        return found.getSize() != 0 && found.getBoolean();
    }
    const Value& AsValue(ExpressionContext& context) override {
        const TableArgument found = readingTable(*m_table, context, GetLineNum());
        if (found.value != nullptr) {
            const Value* stored = found.value->findKeyItem(m_key->AsValue(context));
            // For a hash table value the reference leads to the stored item itself or to m_none;
            // no copy is made.
            return stored != nullptr ? *stored : m_none;
        }
        const WideString& key = m_key->AsString(context);
        // The return type must be spelled out: a lambda with a deduced type would drop the
        // reference and return by value. The copy is made inside the callback, while the stored
        // pointer may still be used.
        return KestrelHashHandles::With(found.id, GetLineNum(), [&](KestrelHash& hash) -> const Value& {
            return copied(hash.Find(keyOf(key)), m_copy, m_none);
        });
    }

private:
    zqRefCount<zqValueExprImp> m_table;
    zqRefCount<zqValueExprImp> m_key;
    kestrel::NullValue m_none;
    kestrel::ObjPtr<Value> m_copy;
};

// The position of the key counted from 1, or 0.
std::int32_t findIndex(zqValueExprImp& tableArgument, zqValueExprImp& keyArgument, ExpressionContext& context,
                       int line) {
    const TableArgument found = readingTable(tableArgument, context, line);
    if (found.value != nullptr) {
        // Lookups count from 0 and give -1 for a missing key, so adding 1 turns the first entry
        // into 1 and a miss into 0.
        return found.value->findKeyIndex(keyArgument.AsValue(context)) + 1;
    }
    const WideString& key = keyArgument.AsString(context);
    return KestrelHashHandles::With(found.id, line, [&](KestrelHash& hash) { return hash.FindIndex(keyOf(key)); }) + 1;
}

// Built on findIndex, so it tells whether the key is present and not whether its value is true: a
// key that stores false is still contained.
class zqHashContainsExprImp final : public zqBooleanExprImp {
public:
    zqHashContainsExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqBooleanExprImp(line), m_table(zqTakeArgument(arguments, 1)), m_key(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_table);
        zqResetArgument(m_key);
    }
    void DoesSomethingCheck() const override {}
    bool AsBool(ExpressionContext& context) override {
        return findIndex(*m_table, *m_key, context, GetLineNum()) > 0;
    }

private:
    zqRefCount<zqValueExprImp> m_table;
    zqRefCount<zqValueExprImp> m_key;
};

// The result counts from 1, the same base that hashithkey and hashithvalue expect for their index;
// 0 stands for a missing key.
class zqHashFindIndexExprImp final : public zqNumericExprImp {
public:
    zqHashFindIndexExprImp(int line, zqExpressionVariableFactory&,
                           const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_table(zqTakeArgument(arguments, 1)), m_key(zqTakeArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_table);
        zqResetArgument(m_key);
    }
    void DoesSomethingCheck() const override {}
    double AsDouble(ExpressionContext& context) override { return findIndex(*m_table, *m_key, context, GetLineNum()); }

private:
    zqRefCount<zqValueExprImp> m_table;
    zqRefCount<zqValueExprImp> m_key;
};

// ---- hashithkey, hashithvalue

class zqHashIthExprImp final : public zqValueResultExprImp {
public:
    // One class serves both functions; the key flag selects whether the entry's key or its value
    // is answered.
    zqHashIthExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, bool key)
        : zqValueResultExprImp(line),
          m_table(zqTakeArgument(arguments, 1)),
          m_index(zqTakeArgument(arguments, 2)),
          m_key(key) {}
    void Reset() override {
        zqResetArgument(m_table);
        zqResetArgument(m_index);
    }
    void DoesSomethingCheck() const override {}
    // Unlike hashfind, using the call as a statement is an error, and the message names the
    // function that the script called.
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %ld, You must assign the result of the '%ls' function.", GetLineNum(),
                                 m_key ? u"hashithkey" : u"hashithvalue");
    }
    const Value& AsValue(ExpressionContext& context) override {
        const TableArgument found = readingTable(*m_table, context, GetLineNum());
        // Read before With is entered, so the index expression does not run inside the callback.
        const std::int32_t position = positionOf(m_index->AsDouble(context));
        if (found.value != nullptr) {
            // A hash table value takes an unsigned position, so a script index of 0 becomes -1 and
            // arrives as 4294967295. Handle tables below receive the signed number.
            const auto index = static_cast<std::uint32_t>(position);
            return m_key ? *found.value->getIthKey(index) : *found.value->getIthItem(index);
        }
        return KestrelHashHandles::With(found.id, GetLineNum(), [&](KestrelHash& hash) -> const Value& {
            if (m_key) {
                // The key text is put into the node's own string value inside the callback, and
                // the reference returned is to that member.
                m_keyText = hash.GetIthKey(position);
                return m_keyText;
            }
            return copied(hash.GetIthValue(position), m_copy, m_none);
        });
    }

private:
    zqRefCount<zqValueExprImp> m_table;
    zqRefCount<zqValueExprImp> m_index;
    bool m_key;
    kestrel::StringValue m_keyText;
    kestrel::NullValue m_none;
    kestrel::ObjPtr<Value> m_copy;
};

// zqMakeBuiltIn passes no extra constructor argument, so this factory supplies the flag as a
// template parameter; each of the two instances is a plain function that can be registered.
template <bool key>
zqRefCount<zqValueExprImp> makeIth(std::int32_t line, zqExpressionVariableFactory&,
                                   const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqHashIthExprImp>(line, arguments, key);
}

// ---- hashnumvalues, hashcode

class zqHashNumValuesExprImp final : public zqNumericExprImp {
public:
    zqHashNumValuesExprImp(int line, zqExpressionVariableFactory&,
                           const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_table(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_table); }
    // Both kinds give their number of entries, converted to double as the script's number type.
    double AsDouble(ExpressionContext& context) override {
        const TableArgument found = readingTable(*m_table, context, GetLineNum());
        if (found.value != nullptr) {
            return found.value->getSize();
        }
        return KestrelHashHandles::With(found.id, GetLineNum(), [](KestrelHash& hash) { return hash.GetCount(); });
    }

private:
    zqRefCount<zqValueExprImp> m_table;
};

// Values of size above 1 use their own hash function, the rest are hashed by their text. A number
// and a string with the same text therefore give the same code.
class zqHashCodeExprImp final : public zqNumericExprImp {
public:
    zqHashCodeExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    double AsDouble(ExpressionContext& context) override {
        const Value& value = m_argument->AsValue(context);
        if (value.getSize() > 1) {
            // Keeps the low 32 bits and reads them as signed, so a hash ending in 0xFFFFFFFF gives
            // -1.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.hash()));
        }
        value.getString(m_text);
        std::uint32_t hash = 0;
        const char16_t* units = m_text.c_str();
        for (std::uint32_t i = 0; i < m_text.getLength(); ++i) {
            // Only the low byte of each unit counts, so characters that differ in the high byte
            // alone collide. For "ab" the steps are 97 and then 97 * 31 + 98 = 3105. Unsigned
            // arithmetic makes overflow wrap around, and an empty text leaves 0.
            hash = hash * 31U + (units[i] & 0xFFU);
        }
        // The signed reading makes codes from 0x80000000 upward negative; that one gives
        // -2147483648.
        return static_cast<std::int32_t>(hash);
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    WideString m_text;
};

// ---- Registration

const zqFunctionRegistration g_hashcreate(u"hashcreate", 0, 1, zqMakeBuiltIn<zqHashCreateExprImp>);
// The two numbers are the fewest and the most arguments accepted. They must agree with the
// constructor: arguments beyond the first number have to be taken with zqTakeOptionalArgument, as
// both are here.
const zqFunctionRegistration g_hashvaluecreate(u"hashvaluecreate", 0, 2, zqMakeBuiltIn<zqHashValueCreateExprImp>);
const zqFunctionRegistration g_hashdestroy(u"hashdestroy", 1, 1, zqMakeBuiltIn<zqHashDestroyExprImp>);
const zqFunctionRegistration g_hashclear(u"hashclear", 1, 1, zqMakeBuiltIn<zqHashClearExprImp>);
const zqFunctionRegistration g_hashadd(u"hashadd", 3, 3, zqMakeBuiltIn<zqHashAddExprImp>);
const zqFunctionRegistration g_hashappendvalue(u"hashappendvalue", 3, 3, zqMakeBuiltIn<zqHashAppendValueExprImp>);
const zqFunctionRegistration g_hashremove(u"hashremove", 2, 2, zqMakeBuiltIn<zqHashRemoveExprImp>);
const zqFunctionRegistration g_hashfind(u"hashfind", 2, 2, zqMakeBuiltIn<zqHashFindExprImp>);
const zqFunctionRegistration g_hashcontains(u"hashcontains", 2, 2, zqMakeBuiltIn<zqHashContainsExprImp>);
const zqFunctionRegistration g_hashfindindex(u"hashfindindex", 2, 2, zqMakeBuiltIn<zqHashFindIndexExprImp>);
// The template argument picks the answer, true for the key and false for the value.
const zqFunctionRegistration g_hashithkey(u"hashithkey", 2, 2, makeIth<true>);
const zqFunctionRegistration g_hashithvalue(u"hashithvalue", 2, 2, makeIth<false>);
const zqFunctionRegistration g_hashnumvalues(u"hashnumvalues", 1, 1, zqMakeBuiltIn<zqHashNumValuesExprImp>);
const zqFunctionRegistration g_hashcode(u"hashcode", 1, 1, zqMakeBuiltIn<zqHashCodeExprImp>);

}  // namespace
