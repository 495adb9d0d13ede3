// The built-ins of KestrelScript that edit the data record's and the global property lists: keep,
// rkeep, remove, removeglobal, rremove, removeall, rename, renameglobal, reorder, expand, contract,
// rpropertynames and rglobalpropertynames.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/OnFailure.h"
#include "kestrel/StringArrayValue.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"
#include "zqcore/Regex.h"

namespace kestrel {
struct iPropertyCollection;
}
class zqExpressionVariableFactory;
struct zqExpressionUnboundException;

// A pattern of a script over property names: compiled again only when its text changes, letter
// case ignored, matched anywhere in a name unless the pattern anchors itself.
class zqPropertyNamePattern {
public:
    void Prepare(const kestrel::WideString& pattern);
    bool Matches(const char16_t* name);

private:
    kestrel::WideString m_last;
    // Set only once a pattern compiled, so that a refused pattern is tried, and refused, again.
    bool m_compiled = false;
    zqRegex m_regex;
};

// The void functions of this family: a call is a complete statement. After an edit the script
// variables that may have cached a changed property forget it.
class zqPropertyListEditExprImp : public zqVoidExprImp {
public:
    // Public, so that the functions inherit it as their own constructor.
    zqPropertyListEditExprImp(int line, zqExpressionVariableFactory& variables,
                              const zqRefCount<zqBasicExpressionListImp>& arguments);

    void DoesSomethingCheck() const override {}
    void Reset() override;

protected:

    enum class Variables { DataRecord, NotDataRecord, Every };
    void InvalidateVariables(Variables which) const;
    const zqBasicExpressionListImp& Arguments() const { return *m_arguments; }
    // The lists an edit works on; a missing one fails with the message.
    kestrel::iPropertyCollection& DataRecordList(kestrel::ExpressionContext& context, const char16_t* missing) const;
    kestrel::iPropertyCollection& GlobalList(kestrel::ExpressionContext& context, const char16_t* missing) const;
    // Runs the edit; when it fails part-way, the variables still forget what it may have removed.
    template <class Edit>
    void EditThenInvalidate(Variables which, Edit&& edit) const {
        {
            const kestrel::OnFailure forget([this, which] { InvalidateVariables(which); });
            edit();
        }
        InvalidateVariables(which);
    }

private:
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    zqRefCount<zqVariableArray> m_variables;
};

// keep(name, ...): the data record keeps exactly the named properties, in the order named.
class zqKeepExprImp final : public zqPropertyListEditExprImp {
public:
    using zqPropertyListEditExprImp::zqPropertyListEditExprImp;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    kestrel::Array<kestrel::WideString> m_names;
};

// rkeep(pattern) and rremove(pattern): keep the properties whose names match, or those whose
// names do not.
class zqPatternKeepExprImp : public zqPropertyListEditExprImp {
public:
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    zqPatternKeepExprImp(int line, zqExpressionVariableFactory& variables,
                         const zqRefCount<zqBasicExpressionListImp>& arguments, bool keepMatches,
                         const char16_t* missing)
        : zqPropertyListEditExprImp(line, variables, arguments), m_keepMatches(keepMatches), m_missing(missing) {}

private:
    bool m_keepMatches;
    const char16_t* m_missing;
    zqPropertyNamePattern m_pattern;
    kestrel::Array<kestrel::WideString> m_names;
};

class zqRKeepExprImp final : public zqPatternKeepExprImp {
public:
    zqRKeepExprImp(int line, zqExpressionVariableFactory& variables,
                   const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPatternKeepExprImp(line, variables, arguments, true, u"rkeep: No data is available.") {}
};

class zqRRemoveExprImp final : public zqPatternKeepExprImp {
public:
    zqRRemoveExprImp(int line, zqExpressionVariableFactory& variables,
                     const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPatternKeepExprImp(line, variables, arguments, false, u"rremove: No data is available.") {}
};

// remove(name, ...) on the data record and removeglobal(name, ...) on the global list: each
// argument a name or an array of names; a name that is not there is ignored.
class zqRemoveExprImp : public zqPropertyListEditExprImp {
public:
    using zqPropertyListEditExprImp::zqPropertyListEditExprImp;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    virtual kestrel::iPropertyCollection& List(kestrel::ExpressionContext& context) const;
    // The failure for an argument that reads an unbound name.
    [[noreturn]] virtual void Unbound(const zqExpressionUnboundException& unbound) const;

private:
    kestrel::Array<kestrel::WideString> m_names;
};

class zqRemoveGlobalExprImp final : public zqRemoveExprImp {
public:
    using zqRemoveExprImp::zqRemoveExprImp;

protected:
    kestrel::iPropertyCollection& List(kestrel::ExpressionContext& context) const override;
    [[noreturn]] void Unbound(const zqExpressionUnboundException& unbound) const override;
};

// removeall(): empties the data record's list.
class zqRemoveAllExprImp final : public zqPropertyListEditExprImp {
public:
    using zqPropertyListEditExprImp::zqPropertyListEditExprImp;
    void Reset() override {}
    void Evaluate(kestrel::ExpressionContext& context) override;
};

// rename(old, new) on the data record and renameglobal(old, new) on the global list. A property
// already called new is replaced; an old name that is not there changes nothing.
class zqRenameExprImp : public zqPropertyListEditExprImp {
public:
    using zqPropertyListEditExprImp::zqPropertyListEditExprImp;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    virtual kestrel::iPropertyCollection& List(kestrel::ExpressionContext& context) const;
    virtual Variables Edited() const { return Variables::DataRecord; }
    [[noreturn]] virtual void Unbound(const zqExpressionUnboundException& unbound) const;
};

class zqRenameGlobalExprImp final : public zqRenameExprImp {
public:
    using zqRenameExprImp::zqRenameExprImp;

protected:
    kestrel::iPropertyCollection& List(kestrel::ExpressionContext& context) const override;
    Variables Edited() const override { return Variables::NotDataRecord; }
    [[noreturn]] void Unbound(const zqExpressionUnboundException& unbound) const override;
};

// reorder(name, ...): the named properties move to the front in the order named; a missing one
// is made with a null value.
class zqReorderExprImp final : public zqPropertyListEditExprImp {
public:
    using zqPropertyListEditExprImp::zqPropertyListEditExprImp;
    void Evaluate(kestrel::ExpressionContext& context) override;

private:
    kestrel::Array<kestrel::WideString> m_names;
};

// expand(delimiter, property, ...) splits each text property into an array at the delimiter;
// contract(delimiter, property, ...) joins each array property into one text.
class zqTextListExprImp : public zqPropertyListEditExprImp {
public:
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    zqTextListExprImp(int line, zqExpressionVariableFactory& variables,
                      const zqRefCount<zqBasicExpressionListImp>& arguments, bool expand)
        : zqPropertyListEditExprImp(line, variables, arguments), m_expand(expand) {}

private:
    bool m_expand;
};

class zqExpandExprImp final : public zqTextListExprImp {
public:
    zqExpandExprImp(int line, zqExpressionVariableFactory& variables,
                    const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqTextListExprImp(line, variables, arguments, true) {}
};

class zqContractExprImp final : public zqTextListExprImp {
public:
    zqContractExprImp(int line, zqExpressionVariableFactory& variables,
                      const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqTextListExprImp(line, variables, arguments, false) {}
};

// rpropertynames(pattern) and rglobalpropertynames(pattern): the names that match, in list order,
// as a text array that the node keeps and refills at the next evaluation. Only a value: every
// other use fails.
class zqPropertyNamesExprImp : public zqValueExprImp {
public:
    bool IsValue() const override { return true; }
    void Reset() override { m_arguments->Reset(); }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    zqPropertyNamesExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, bool global)
        : zqValueExprImp(line), m_arguments(arguments), m_global(global) {}

private:
    [[noreturn]] void Refuse(const char16_t* form) const;

    zqRefCount<zqBasicExpressionListImp> m_arguments;
    bool m_global;
    zqPropertyNamePattern m_pattern;
    kestrel::StringArrayValue m_names;
};

class zqRPropertyNamesExprImp final : public zqPropertyNamesExprImp {
public:
    zqRPropertyNamesExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyNamesExprImp(line, arguments, false) {}
};

class zqRGlobalPropertyNamesExprImp final : public zqPropertyNamesExprImp {
public:
    zqRGlobalPropertyNamesExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyNamesExprImp(line, arguments, true) {}
};
