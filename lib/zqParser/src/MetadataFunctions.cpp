// The built-ins over a property's metadata: metadataproperty, MetaDataProperties,
// PropertyMetaDataFlags and removemetadata.
#include <cstdint>

#include "PropertyAccessFunctions.h"
#include "BuiltInNodes.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::Value;
using kestrel::WideString;

namespace {

// The property a metadata built-in works on. A text argument names a data-record property; any
// other argument is a property reference, whose variable finds it.
class PropertyArgument {
public:
    explicit PropertyArgument(zqRefCount<zqValueExprImp> argument) : m_argument(std::move(argument)) {}

    bool isText() const { return m_argument->IsString(); }
    zqValueExprImp& node() const { return *m_argument; }
    // The name of the property last looked for, for messages (and as the owner name a metadata
    // variable keeps).
    const WideString& name() const { return m_name; }

    // Text form: the data-record property of the argument's text, or null when the record has no
    // list or no such property.
    iProperty* findByName(ExpressionContext& context) {
        // The name is kept before the lookup, so a caller that gets null back can still put it in
        // its message.
        m_name = m_argument->AsString(context);
        iPropertyCollection* list = context.getPropertyList();
        // A missing list and a missing property both come back as null; whether that is an error
        // is left to the caller. The built-ins differ on it: MetaDataProperties returns an empty
        // array for a missing text name, while removemetadata throws.
        if (list == nullptr || !list->isDefined(m_name.c_str())) {
            return nullptr;
        }
        return list->get(m_name.c_str());
    }

    // Reference form: the argument's variable, or null for a node that names none.
    zqRefCount<zqExpressionVariableInterface> variable(ExpressionContext& context) {
        zqRefCount<zqExpressionVariableInterface> found = m_argument->GetVariable(context);
        // A node that names no variable leaves its own text as the name, so a later message still
        // has something to show. That text is evaluated only in this case.
        m_name = found ? found->GetName() : m_argument->AsString(context);
        return found;
    }

    // Either form; null when there is no property.
    iProperty* find(ExpressionContext& context) {
        // The form is asked of the node at each lookup. Both branches set m_name, which is why
        // callers may read name() after find() even when the result is null.
        if (isText()) {
            return findByName(context);
        }
        const zqRefCount<zqExpressionVariableInterface> found = variable(context);
        return found ? found->GetProperty(context) : nullptr;
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    WideString m_name;
};

// The metadata list of a property, or null when it has none; creates nothing.
const iPropertyCollection* findMetaData(iProperty& property) {
    const kestrel::iMetaData* info = property.findInfo();
    return info != nullptr ? info->findMetaData() : nullptr;
}

// ---- metadataproperty

class zqMetaDataPropertyRefExprImp final : public zqPropertyReferenceExprImp {
public:
    // Argument 0 is the property and argument 1 the metadata name. The registration requires
    // exactly two arguments, so both elements exist when the constructor indexes them.
    zqMetaDataPropertyRefExprImp(int line, zqExpressionVariableFactory& variables,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqPropertyReferenceExprImp(line, variables, zqExpressionVariableInterface::Other, u"metadataproperty"),
          m_name((*arguments)[1]),
          m_property((*arguments)[0]) {}

    void Reset() override {
        variable().Reset();
        m_property.node().Reset();
        m_name->Reset();
    }

    // Finds the owner property, points the node's variable at the owner's metadata list and then
    // gives it the metadata name. Owner and name are worked out again on each call, so either
    // argument may change between records.
    zqRefCount<zqExpressionVariableInterface> GetVariable(ExpressionContext& context) override {
        iProperty& owner = findOwner(context);
        kestrel::iMetaData* info = owner.getInfo();
        if (info == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        iPropertyCollection* metadata = info->getMetaData();
        // The metadata name is evaluated only after the owner has been found, so a missing owner
        // is reported first.
        const WideString& metaName = m_name->AsString(context);
        // The variable keeps the owner's name as a text of ours, which lives as long as the node.
        m_ownerName = m_property.name();
        // m_ownerName must be assigned before this call, which passes a pointer into its text. A
        // local string would leave that pointer dangling once this method returned.
        variable().SetOtherPropertyList(metadata, u"metadata property", u"property", m_ownerName.c_str());
        variable().SetName(metaName.c_str());
        // Must follow SetName, since the name passed on is read back from the variable.
        invalidateNamed(variable().GetName());
        return variableHolder();
    }

    // Answers without throwing for a missing owner, unlike GetVariable. It goes through
    // findMetaData, so asking does not create a metadata list, and the metadata name is not
    // evaluated when there is no owner or no list.
    bool IsDefined(ExpressionContext& context) override {
        iProperty* owner = m_property.find(context);
        if (owner == nullptr) {
            return false;
        }
        const iPropertyCollection* metadata = findMetaData(*owner);
        return metadata != nullptr && metadata->isDefined(m_name->AsString(context).c_str());
    }

private:
    // A text argument is looked up by name in the data record, and a reference through its
    // variable. An argument that names no variable matches neither branch, so owner stays null and
    // the exception below names the argument's text.
    iProperty& findOwner(ExpressionContext& context) {
        iProperty* owner = nullptr;
        if (m_property.isText()) {
            owner = m_property.findByName(context);
        } else if (const zqRefCount<zqExpressionVariableInterface> found = m_property.variable(context)) {
            // GetRaw is called for the exception it raises on a missing property, and its result
            // is not used. Should it return normally, owner is still null and the check below
            // throws instead.
            if (!found->IsDefined(context)) {
                // A missing property fails as an unbound read; one with a null value below.
                found->GetRaw(context);
            } else {
                owner = found->GetProperty(context);
            }
        }
        // Catches what the branches leave as null: a text name not in the record, an argument
        // without a variable, or a variable that yields no property.
        if (owner == nullptr) {
            throw kestrel::Exception(u"metadataproperty: property %ls is not defined", m_property.name().c_str());
        }
        return *owner;
    }

    zqRefCount<zqValueExprImp> m_name;
    PropertyArgument m_property;
    WideString m_ownerName;
};

// ---- MetaDataProperties, PropertyMetaDataFlags

// A value node whose result belongs to it; used as a statement it fails, as its result would be
// lost.
class zqMetaDataValueExprImp : public zqValueExprImp {
public:
    void Reset() override { m_property.node().Reset(); }
    // The text, boolean and number forms all go through the derived class's AsValue, so each call
    // computes the result afresh. The returned reference is to m_text, which the next AsString
    // call overwrites.
    const WideString& AsString(ExpressionContext& context) override {
        AsValue(context).getString(m_text);
        return m_text;
    }
    bool AsBool(ExpressionContext& context) override { return AsValue(context).getBoolean(); }
    double AsDouble(ExpressionContext& context) override { return AsValue(context).getDouble(); }
    // Throws before anything is computed, so the argument is not evaluated.
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %d, must assign result of %ls", GetLineNum(), m_function);
    }

protected:
    zqMetaDataValueExprImp(int line, zqRefCount<zqValueExprImp> property, const char16_t* function)
        : zqValueExprImp(line), m_property(std::move(property)), m_function(function) {}

    PropertyArgument m_property;

private:
    // Only the pointer is kept, so the text must outlive the node; the derived classes pass string
    // literals.
    const char16_t* m_function;
    WideString m_text;
};

class zqMetaDataPropertiesExprImp final : public zqMetaDataValueExprImp {
public:
    zqMetaDataPropertiesExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqMetaDataValueExprImp(line, (*arguments)[0], u"metadataproperties") {}

    // Lists the metadata names in the order of the collection. The array belongs to the node and
    // is refilled on each call, so a caller that needs the names beyond the next call must copy
    // them.
    const Value& AsValue(ExpressionContext& context) override {
        kestrel::Array<WideString>& names = m_result.getArray();
        // Emptied before the lookup, so the early return below gives an empty array and not the
        // names of the previous record.
        names.resize(0);
        iProperty* owner = m_property.find(context);
        if (owner == nullptr) {
            // The two forms part here: a text name absent from the record gives an empty array,
            // while a reference without a property is an error.
            if (m_property.isText()) {
                return m_result;
            }
            throw kestrel::Exception(u"metadataproperties: property %ls is not defined", m_property.name().c_str());
        }
        const iPropertyCollection* metadata = findMetaData(*owner);
        // A property without metadata counts as zero entries, so the loop is skipped and metadata
        // is not dereferenced.
        const std::uint32_t count = metadata != nullptr ? metadata->getSize() : 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            names.add(WideString(metadata->get(i)->getName()));
        }
        return m_result;
    }

private:
    kestrel::StringArrayValue m_result;
};

class zqPropertyMetaDataFlagsExprImp final : public zqMetaDataValueExprImp {
public:
    zqPropertyMetaDataFlagsExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqMetaDataValueExprImp(line, (*arguments)[0], u"PropertyMetaDataFlags") {}

    const Value& AsValue(ExpressionContext& context) override {
        // Cleared first, so a property that has no metadata object gives 0 and not the flags of an
        // earlier call.
        m_result = 0;
        // Asks the node for its variable directly instead of using PropertyArgument::find, so a
        // text argument is not looked up by name in the record. PropertyArgument's name() is
        // therefore not set here, and the messages take the name from the variable.
        const zqRefCount<zqExpressionVariableInterface> found = m_property.node().GetVariable(context);
        if (!found) {
            throw kestrel::Exception(
                u"line %d, The parameter for the 'PropertyMetaDataFlags' function must be a property reference.",
                GetLineNum());
        }
        iProperty* owner = found->GetProperty(context);
        if (owner == nullptr) {
            throw kestrel::Exception(u"PropertyMetaDataFlags: property %ls is not defined", found->GetName().c_str());
        }
        if (const kestrel::iMetaData* info = owner->findInfo()) {
            // The flags word becomes a signed 32-bit integer, so a word with bit 31 set reads as a
            // negative number in the script.
            m_result = static_cast<std::int32_t>(info->getMetaDataFlags().getWord());
        }
        return m_result;
    }

private:
    kestrel::IntegerValue m_result;
};

// ---- removemetadata

class zqRemoveMetaDataExprImp final : public zqVoidExprImp {
public:
    zqRemoveMetaDataExprImp(int line, zqExpressionVariableFactory& variables,
                            const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqVoidExprImp(line),
          m_arguments(arguments),
          m_variables(variables.GetVariables()),
          m_property((*arguments)[0]),
          m_firstName((*arguments)[1]) {}

    // Left empty because this call is useful as a statement of its own; nodes such as the equality
    // tests throw from this check.
    void DoesSomethingCheck() const override {}
    void Reset() override {
        m_arguments->Reset();
        m_property.node().Reset();
        m_firstName->Reset();
    }

    // An unbound property met while an argument is read becomes a kestrel::Exception carrying the
    // line number and the property's name. Other exceptions pass through unchanged.
    void Evaluate(ExpressionContext& context) override {
        try {
            remove(context);
        } catch (zqExpressionUnboundException& unbound) {
            throw kestrel::Exception(u"line %d, Unbound exception, could not get value for property '%ls'. ",
                                     GetLineNum(), unbound.name.c_str());
        }
    }

private:
    void remove(ExpressionContext& context) {
        iProperty* owner = m_property.find(context);
        if (owner == nullptr) {
            throw kestrel::Exception(u"removemetadata: property %ls is not defined", m_property.name().c_str());
        }
        // With no metadata list there is nothing to remove. The return comes before the name
        // arguments are evaluated and before any variable is invalidated, and it avoids asking for
        // a list through getMetaData.
        if (findMetaData(*owner) == nullptr) {
            return;
        }
        iPropertyCollection* metadata = owner->getInfo()->getMetaData();
        // Starts at 1 because argument 0 is the property. Each argument is read and its names
        // removed before the next is read. With arguments p, "a" and an array of "b" and "c", the
        // first pass removes a and the second removes b and c.
        for (std::uint64_t i = 1; i < m_arguments->Size(); ++i) {
            namesOf((*m_arguments)[i]->AsValue(context));
            // The names are copies: the value read may be one of the properties removed.
            for (std::uint32_t n = 0; n < m_names.getSize(); ++n) {
                metadata->remove(m_names[n].c_str());
            }
        }
        // A variable of the script may still refer to a property that was just removed, so all of
        // them are invalidated and not only the ones named here.
        for (std::uint32_t i = 0; i < m_variables->getSize(); ++i) {
            (*m_variables)[i]->Invalidate();
        }
    }

    // The texts of an array's elements, or of a single value; none for anything else.
    void namesOf(const Value& value) {
        m_names.resize(0);
        // The array test comes first, so an array of one element is read by its element. An empty
        // array gives no names, and nothing is removed for it.
        if (const auto* array = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()))) {
            for (std::uint32_t i = 0; i < array->getSize(); ++i) {
                array->getIthString(i, m_scratch);
                m_names.add(m_scratch);
            }
        } else if (value.getSize() == 1) {
            value.getString(m_scratch);
            m_names.add(m_scratch);
        }
    }

    zqRefCount<zqBasicExpressionListImp> m_arguments;
    // The factory's array of variables, held so that Evaluate can invalidate them after a removal.
    zqRefCount<zqVariableArray> m_variables;
    WideString m_scratch;
    // A member, not a local, so the array object is reused from one argument and one record to the
    // next; namesOf empties it before filling it.
    kestrel::Array<WideString> m_names;
    PropertyArgument m_property;
    zqRefCount<zqValueExprImp> m_firstName;
};

// ---- Registration

const zqFunctionRegistration g_registrations[] = {
    {u"metadataproperty", 2, 2, zqMakeBuiltIn<zqMetaDataPropertyRefExprImp>},
    {u"MetaDataProperties", 1, 1, zqMakeBuiltIn<zqMetaDataPropertiesExprImp>},
    {u"PropertyMetaDataFlags", 1, 1, zqMakeBuiltIn<zqPropertyMetaDataFlagsExprImp>},
    {u"removemetadata", 2, -1, zqMakeBuiltIn<zqRemoveMetaDataExprImp>},
};

}  // namespace
