// The built-ins over the parameters of the component whose script runs and of its parent:
// parameter, parametername, parametertype and parentparameter. No path hands a password in clear
// text to a script: a password parameter reads as "*****" when set and as the empty text when not.
#include <cstdint>

#include "PropertyAccessFunctions.h"
#include "BuiltInNodes.h"
#include "kestrel/Constants.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/PropertyTrace.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iContext.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyCollection.h"

using kestrel::ExpressionContext;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Value;
using kestrel::WideString;

namespace {

// Bits of the optional second argument of parameter: this one runs check() on the value, kRawValue
// takes getRawValue() in place of getValue(). So 0 does neither, 2 gives the raw value unchecked
// and 3 gives it checked.
constexpr int kCheckValue = 1;
constexpr int kRawValue = 2;
// Used only when the second argument is left out. An explicit argument replaces it and isn't
// merged with it, so passing 2 also turns the check off.
constexpr int kDefaultFlags = kCheckValue;

// The parameter interface of a property of a parameter list, or null for a plain property.
const kestrel::iParameter* asParameter(const iProperty& property) {
    // The lookup result is cast unchecked, so the tag and the cast must name the same interface.
    return static_cast<const kestrel::iParameter*>(property.findAs(kestrel::iParameter::Tag()));
}

// A plain property, or a parameter without a type, doesn't count as a password. The type name is
// compared without regard to case.
bool isPassword(const iProperty& property) {
    const kestrel::iParameter* parameter = asParameter(property);
    const char16_t* type = parameter != nullptr ? parameter->getType() : nullptr;
    return type != nullptr && WideString(type).equalsNoCase(VLT_PasswordType);
}

// What a script sees of a password: "*****" for a set one, the empty text for an empty one.
const char16_t* maskedPassword(const iProperty& property) {
    // The text is read only to tell empty from set. Neither result points into this local, so the
    // returned pointer outlives it.
    WideString text;
    property.getValue().getString(text);
    return text.isEmpty() ? u"" : VLT_KestrelScriptObscuredPasswordText;
}

// The end token is searched from the position of the start token, so an end token that stands only
// before the first start token doesn't count as a pair.
bool holdsGlobalToken(const WideString& text) {
    const std::uint32_t start = text.find(VLT_GlobalStartToken);
    return start != WideString::npos && text.find(VLT_GlobalEndToken, start) != WideString::npos;
}

// ---- The parameter name of parameter and parametertype

// The name argument's text when there is a non-empty one, else the current parameter's name.
class ParameterName {
public:
    // A null m_argument records that the script gave no name; resolve() then goes straight to the
    // current parameter.
    explicit ParameterName(const zqRefCount<zqBasicExpressionListImp>& arguments)
        : m_argument(arguments->Size() > 0 ? (*arguments)[0] : nullptr) {}

    // Evaluates the argument anew on each call, so a name computed by the script may change
    // between reads. An argument that yields the empty text acts like a missing one: parameter("")
    // reads the same parameter as parameter(). The returned reference is to m_name and holds its
    // text until the next resolve().
    const WideString& resolve(ExpressionContext& context, int line) {
        if (m_argument) {
            m_name = m_argument->AsString(context);
            if (!m_name.isEmpty()) {
                return m_name;
            }
        }
        const char16_t* current = context.getCurrentParameter();
        // A null and an empty current name are both refused here, so callers always get a
        // non-empty name back.
        if (current == nullptr || current[0] == 0) {
            throw kestrel::Exception(
                u"line %d, The expression was trying to access the current parameter, but it was not defined.", line);
        }
        m_name = current;
        return m_name;
    }

    // m_name needs no clearing, because resolve() assigns it before each return.
    void reset() {
        if (m_argument) {
            m_argument->Reset();
        }
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    WideString m_name;
};

// The parameter of the resolved name in the evaluation's parameter list.
iProperty& findParameter(ExpressionContext& context, const WideString& name, int line) {
    // Never returns a missing parameter: no parameter list and no such name each end in an
    // exception, so callers use the reference without a test. The property remains the list's own.
    iPropertyCollection* parameters = context.getParameters();
    if (parameters == nullptr) {
        throw kestrel::Exception(u"Could not access parameters.");
    }
    iProperty* parameter = parameters->find(name.c_str());
    if (parameter == nullptr) {
        throw kestrel::Exception(u"line %d, The expression was trying to access a parameter named '%ls' but it was "
                                 u"not defined on this component.",
                                 line, name.c_str());
    }
    return *parameter;
}

// ---- parameter

class zqParameterValueExprImp final : public zqValueExprImp {
public:
    // The built-in takes zero to two arguments, so m_flags stays null unless a second one was
    // written, and fetch() must test it before use.
    zqParameterValueExprImp(int line, zqExpressionVariableFactory& variables,
                            const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqValueExprImp(line),
          m_name(arguments),
          m_flags(arguments->Size() > 1 ? (*arguments)[1] : nullptr),
          m_arguments(arguments) {
        variables.Register(*this, u"parameter", m_arguments);
    }

    // The node calls itself a string, yet AsBool, AsDouble and AsValue work on the fetched value
    // directly and don't go through its text.
    bool IsString() const override { return true; }
    void Reset() override { m_name.reset(); }
    // A parameter is read-only through this built-in: there is no variable to hand out, so asking
    // for one fails with the script's line.
    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext&) override {
        throw kestrel::Exception(u"line %d, Cannot assign a value to a parameter.", GetLineNum());
    }
    const WideString& AsString(ExpressionContext& context) override {
        // fetch() has to come first: its check uses m_text as working space, and getString then
        // fills it with the text to return.
        fetch(context).getString(m_text);
        return m_text;
    }
    bool AsBool(ExpressionContext& context) override { return fetch(context).getBoolean(); }
    double AsDouble(ExpressionContext& context) override { return fetch(context).getDouble(); }
    const Value& AsValue(ExpressionContext& context) override { return fetch(context); }
    // The value is dropped, but the fetch still matters: an unknown parameter or a value that
    // check() refuses raises its exception here too.
    void Evaluate(ExpressionContext& context) override { fetch(context); }
    // Goes around fetch(), so an unknown parameter gives false instead of an exception, and the
    // value is neither copied nor checked. A missing parameter list, or no name to resolve, still
    // throws.
    bool IsDefined(ExpressionContext& context) override {
        const WideString& name = m_name.resolve(context, GetLineNum());
        const iPropertyCollection* parameters = context.getParameters();
        if (parameters == nullptr) {
            throw kestrel::Exception(u"Could not access parameters.");
        }
        return parameters->isDefined(name.c_str());
    }

private:
    const zqRegistration* Registration() const override { return &m_registration; }

    // The value handed out stays the node's until its next fetch.
    const Value& fetch(ExpressionContext& context) {
        // Common path of all the value reads. It resolves the name, finds the parameter, then
        // stores a private value in m_held: the mask for a password, a copy for anything else.
        const WideString& name = m_name.resolve(context, GetLineNum());
        const iProperty& parameter = findParameter(context, name, GetLineNum());
        // Tested before the flags are looked at, so parameter("p", 2) on a password gives the mask
        // and not the raw value. The flags argument isn't evaluated and check() isn't run on this
        // path.
        if (isPassword(parameter)) {
            kestrel::ObjPtr<Value> masked(kestrel::StringValue::newInstance());
            *static_cast<kestrel::StringValue*>(masked->getAs(kestrel::StringValue::Tag())) = maskedPassword(parameter);
            // Ownership moves to m_held, which replaces the value of the previous fetch; a
            // reference kept from that fetch must not be used any more.
            m_held = masked.release();
            return *m_held;
        }
        // Evaluated on each fetch, so the flags may be a computed expression. With 3, bit 2
        // selects the raw value below and bit 1 then has it checked.
        const int flags = m_flags ? m_flags->AsValue(context).getInteger() : kDefaultFlags;
        // Cloned so that the node owns what it returns and the reference doesn't depend on the
        // parameter's own value. check() reads m_held, so this assignment must precede it.
        m_held = ((flags & kRawValue) != 0 ? parameter.getRawValue() : parameter.getValue()).cloneValue();
        if ((flags & kCheckValue) != 0) {
            check(context, name, parameter);
        }
        return *m_held;
    }

    // Refuses values that still hold a global token pair and parameters of a link type. It returns
    // nothing: passing means that no exception was thrown.
    void check(ExpressionContext& context, const WideString& name, const iProperty& parameter) {
        // Emptied first, so that text from an earlier read can't end up in the link exception when
        // the value has no text to find.
        m_text = u"";
        // The token test runs first, so a link parameter whose text holds a token pair is reported
        // as a token problem. The trace is built only once the failure is certain.
        if (m_held->findString(m_text) && holdsGlobalToken(m_text)) {
            WideString trace;
            kestrel::util::traceProtocolTopStackLevel(context.getContext(), trace, 0);
            throw GlobalTokenInParamException(name.c_str(), m_text.c_str(), trace.c_str());
        }
        if (CParameterUtils::isLinkType(asParameter(parameter))) {
            throw LinkInParamException(name.c_str(), m_text.c_str());
        }
    }

    ParameterName m_name;
    zqRefCount<zqValueExprImp> m_flags;
    WideString m_text;
    kestrel::ObjPtr<Value> m_held;
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    zqRegistration m_registration;
};

// ---- parametername, parametertype

class zqParameterNameExprImp final : public zqStringExprImp {
public:
    zqParameterNameExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&)
        : zqStringExprImp(line) {}

    // Nothing to reset: there are no arguments, and the name is read from the context on each
    // request.
    void Reset() override {}
    const WideString& AsString(ExpressionContext& context) override {
        // With no current parameter the result is the empty text, whereas parameter and
        // parametertype throw when they need that name.
        const char16_t* current = context.getCurrentParameter();
        GetString() = current != nullptr ? current : u"";
        return GetString();
    }
};

// Yields the type name of a parameter, chosen by name like in parameter. The value is never read,
// so no masking or check applies. A plain property or one without a type gives the empty text, but
// an unknown name throws.
class zqParameterTypeExprImp final : public zqStringExprImp {
public:
    zqParameterTypeExprImp(int line, zqExpressionVariableFactory& variables,
                           const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), m_name(arguments), m_arguments(arguments) {
        variables.Register(*this, u"parametertype", m_arguments);
    }

    void Reset() override { m_name.reset(); }
    const WideString& AsString(ExpressionContext& context) override {
        // The name is resolved before the list is asked for, so with neither available the error
        // is the one about the current parameter.
        const iProperty& parameter = findParameter(context, m_name.resolve(context, GetLineNum()), GetLineNum());
        const kestrel::iParameter* typed = asParameter(parameter);
        const char16_t* type = typed != nullptr ? typed->getType() : nullptr;
        GetString() = type != nullptr ? type : u"";
        return GetString();
    }

private:
    const zqRegistration* Registration() const override { return &m_registration; }

    ParameterName m_name;
    zqRefCount<zqBasicExpressionListImp> m_arguments;
    zqRegistration m_registration;
};

// ---- parentparameter

// The variable that a parentparameter naming a password parameter hands out: writes reach the
// parent's parameter, every read (the value, its texts, its property and list) sees a private
// copy that holds the masked text, so neither the node nor any built-in given the variable reads
// the password. Editing the value in place is refused, as it would edit the copy.
class zqMaskedPasswordVariable final : public zqExpressionVariableInterface {
public:
    // m_masked is tied once to the list in m_copy and finds its property there by name. m_copy
    // must be declared before m_masked: it then exists when the list is set here and is destroyed
    // after the variable that points to it.
    zqMaskedPasswordVariable(const zqExpressionVariableFactory& variables,
                             zqRefCount<zqExpressionVariableInterface> real)
        : m_real(std::move(real)), m_copy(CPropertyCollection::newInstance()), m_masked(variables, Other) {
        m_masked.SetOtherPropertyList(m_copy.get(), u"parent parameter", nullptr, nullptr);
    }

    void Reset() override {
        m_real->Reset();
        m_masked.Reset();
    }
    void ResetCalculated() override { m_real->ResetCalculated(); }
    PropertyType GetType() const override { return Other; }
    const WideString& GetName() const override { return m_real->GetName(); }
    iProperty* CalculateProperty(ExpressionContext& context) override { return masked(context).GetProperty(context); }
    void SetExplicitlyCalculated() override { m_real->SetExplicitlyCalculated(); }

    // The reads from here on go through masked(), which rebuilds the copy first. A read that
    // follows a write therefore reflects the new state: a password that was just emptied reads as
    // the empty text and no longer as the mask.
    double GetDouble(ExpressionContext& context) override { return masked(context).GetDouble(context); }
    bool GetBoolean(ExpressionContext& context) override { return masked(context).GetBoolean(context); }
    const WideString& GetString(ExpressionContext& context) override { return masked(context).GetString(context); }
    void GetStringValues(ExpressionContext& context, kestrel::Array<WideString>& values) override {
        masked(context).GetStringValues(context, values);
    }
    void GetByteArray(ExpressionContext& context, kestrel::Array<unsigned char>& bytes) override {
        masked(context).GetByteArray(context, bytes);
    }
    const Value& GetRaw(ExpressionContext& context) override { return masked(context).GetRaw(context); }
    Value& GetEditableRaw(ExpressionContext&) override {
        throw kestrel::Exception(u"Direct property value modification is not supported for this type of expression.");
    }

    // The writes go to m_real alone. The copy needs no update, since the next read makes it again
    // from the parent's parameter.
    void SetDouble(ExpressionContext& context, double value) override { m_real->SetDouble(context, value); }
    void SetBoolean(ExpressionContext& context, bool value) override { m_real->SetBoolean(context, value); }
    void SetString(ExpressionContext& context, const char16_t* text) override { m_real->SetString(context, text); }
    void AppendToString(ExpressionContext& context, const WideString& text) override {
        m_real->AppendToString(context, text);
    }
    void AppendToString(ExpressionContext& context, const char16_t* text) override {
        m_real->AppendToString(context, text);
    }
    void SetByteArray(ExpressionContext& context, const kestrel::Array<unsigned char>& bytes) override {
        m_real->SetByteArray(context, bytes);
    }
    void SetRaw(ExpressionContext& context, const Value& value) override { m_real->SetRaw(context, value); }
    void AppendDouble(ExpressionContext& context, double value) override { m_real->AppendDouble(context, value); }
    void AppendBoolean(ExpressionContext& context, bool value) override { m_real->AppendBoolean(context, value); }
    void AppendString(ExpressionContext& context, const char16_t* text) override {
        m_real->AppendString(context, text);
    }
    void AppendValue(ExpressionContext& context, const Value& value) override { m_real->AppendValue(context, value); }
    void InsertValue(ExpressionContext& context, const Value& value, int index) override {
        m_real->InsertValue(context, value, index);
    }
    void RemoveValue(ExpressionContext& context, int index) override { m_real->RemoveValue(context, index); }
    // Asked of the real variable, because the copy is refreshed only by masked() and may be out of
    // date or not filled yet at this point.
    bool IsDefined(ExpressionContext& context) override { return m_real->IsDefined(context); }
    void ContractText(ExpressionContext& context, const char16_t* separator) override {
        m_real->ContractText(context, separator);
    }
    void ExpandText(ExpressionContext& context, const char16_t* separator) override {
        m_real->ExpandText(context, separator);
    }
    void Rename(ExpressionContext& context, zqRefCount<zqExpressionVariableInterface> other) override {
        m_real->Rename(context, std::move(other));
    }
    void Clear(ExpressionContext& context) override { m_real->Clear(context); }
    // Counts come from the copy, so they describe the same masked value that GetString and GetRaw
    // return.
    int GetNumValues(ExpressionContext& context, int dimension) override {
        return masked(context).GetNumValues(context, dimension);
    }
    int GetNumValues(ExpressionContext& context) override { return masked(context).GetNumValues(context); }
    int GetNumDimensions(ExpressionContext& context) override { return masked(context).GetNumDimensions(context); }
    void Resize(ExpressionContext& context, const kestrel::Array<std::uint32_t>& sizes) override {
        m_real->Resize(context, sizes);
    }
    void Resize(ExpressionContext& context, int size) override { m_real->Resize(context, size); }
    void SetArrayElementType(ExpressionContext& context, const WideString& type) override {
        m_real->SetArrayElementType(context, type);
    }
    bool ShouldRemoveIfCalculated(bool force) override { return m_real->ShouldRemoveIfCalculated(force); }
    void RemoveIfCalculated(ExpressionContext& context, bool force) override {
        m_real->RemoveIfCalculated(context, force);
    }
    void Remove(ExpressionContext& context) override { m_real->Remove(context); }
    // Both sides are invalidated, since each is a variable of its own with its own lookup of the
    // property.
    void Invalidate() override {
        m_real->Invalidate();
        m_masked.Invalidate();
    }
    // The list, the lookup by name and the indexes are all taken from the same masked variable, so
    // that they agree with one another. An index obtained here belongs to the copy's side and must
    // not be applied to the parent's list.
    iPropertyCollection* Plist(ExpressionContext& context) override { return masked(context).Plist(context); }
    iProperty* PlistFind(ExpressionContext& context, const char16_t* name) override {
        return masked(context).PlistFind(context, name);
    }
    int PlistFindIndex(ExpressionContext& context, const char16_t* name) override {
        return masked(context).PlistFindIndex(context, name);
    }
    int GetPropertyListIndex(ExpressionContext& context) override {
        return masked(context).GetPropertyListIndex(context);
    }
    iProperty* GetProperty(ExpressionContext& context) override { return masked(context).GetProperty(context); }
    bool IsIndexed() const override { return false; }

private:
    // The copy made again from the parent's parameter as it is now: the masked text, or nothing
    // when the parameter is missing.
    zqExpressionVariableImp& masked(ExpressionContext& context) {
        // The name belongs to m_real and may differ from the one of the last read, because
        // GetVariable of the node renames that variable. It is therefore fetched again on each
        // call.
        const WideString& name = m_real->GetName();
        const iProperty* real = m_real->GetProperty(context);
        if (real == nullptr) {
            // Without this a parameter that has since been removed from the parent would still
            // read as defined, from the entry an earlier read left in the copy.
            m_copy->remove(name.c_str());
        } else {
            // Only the result of maskedPassword reaches the copy. A parent value of "abc" is
            // stored as the mask and an empty one as the empty text.
            m_copy->define(name.c_str(), maskedPassword(*real), 0);
        }
        // Points the masked variable at the entry just written; otherwise it would go on reading
        // the name of an earlier call.
        m_masked.SetName(name.c_str());
        return m_masked;
    }

    // The same variable object that the owning node renames and gives its list, so the wrapper
    // follows those changes without being told.
    zqRefCount<zqExpressionVariableInterface> m_real;
    kestrel::Ptr<CPropertyCollection> m_copy;
    zqExpressionVariableImp m_masked;
};

// Hands out a variable over the parent's parameter list, so unlike parameter it can be assigned
// to. Password parameters get the masking wrapper, all others the plain variable.
class zqParentParameterRefExprImp final : public zqPropertyReferenceExprImp {
public:
    zqParentParameterRefExprImp(int line, zqExpressionVariableFactory& variables,
                                const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"parentparameter"),
          m_argument((*arguments)[0]) {
        // Fixed while the script is parsed; a parse without a context has no parent.
        if (kestrel::iContext* context = variables.GetContext()) {
            if (kestrel::iComponentInfo* parent = context->_getParentComponentInfo(0)) {
                m_parentList = parent->getParameterValues();
            }
        }
        // Made once around the variable held by the base class. Both are reused for each
        // evaluation, so GetVariable has to set them up again each time.
        m_password = makeRef<zqMaskedPasswordVariable>(variables, variableHolder());
    }

    void Reset() override {
        m_argument->Reset();
        variable().Reset();
    }

    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        // Evaluated on each call, so the argument may name a different parameter every time, for
        // instance inside a loop.
        m_name = m_argument->AsString(context);
        variable().SetName(m_name.c_str());
        if (m_parentList.get() == nullptr) {
            throw kestrel::Exception(u"ParentParameter function: component has no parent parameters");
        }
        // Directs the shared variable to the parent's list under the name set above. The wrapper
        // reads through this same variable, so this must be done before either of them is
        // returned.
        variable().SetOtherPropertyList(m_parentList.get(), u"parent parameter", nullptr, nullptr);
        invalidateNamed(m_name);
        // Looked up on each call because the next name may or may not be a password. A missing
        // parameter is no error here: it gets the plain variable.
        const iProperty* parameter = m_parentList->find(m_name.c_str());
        if (parameter != nullptr && isPassword(*parameter)) {
            // The one wrapper serves each password the script names, so what it looked up for the
            // previous name has to be dropped before it is handed out again.
            m_password->Invalidate();
            return m_password;
        }
        return variableHolder();
    }

    bool IsDefined(ExpressionContext& context) override {
        // No parent means not defined, where GetVariable would throw; a script can use this to
        // test first. The argument isn't evaluated in that case.
        if (m_parentList.get() == nullptr) {
            return false;
        }
        return m_parentList->isDefined(m_argument->AsString(context).c_str());
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    // Set only in the constructor and held for the node's lifetime; null means there is no parent
    // to read from.
    kestrel::Ptr<iPropertyCollection> m_parentList;
    zqRefCount<zqExpressionVariableInterface> m_password;
    // The node's own copy of the name, as the argument's text is only borrowed and the name is
    // used several times within GetVariable.
    WideString m_name;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"parameter", 0, 2, zqMakeBuiltIn<zqParameterValueExprImp>},
    {u"parametername", 0, 0, zqMakeBuiltIn<zqParameterNameExprImp>},
    {u"parametertype", 0, 1, zqMakeBuiltIn<zqParameterTypeExprImp>},
    {u"parentparameter", 1, 1, zqMakeBuiltIn<zqParentParameterRefExprImp>},
};

}  // namespace
