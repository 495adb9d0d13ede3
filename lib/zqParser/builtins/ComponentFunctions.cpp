// The built-ins that reach a component: GetComponent and its children and ancestors, its name and
// class, its help texts and the types of its outputs.
#include <cstdint>

#include "BuiltInNodes.h"
#include "ComponentArgument.h"
#include "kestrel/Array.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iContext.h"
#include "kestrel/iParameter.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ExpressionUtils.h"
#include "zqParser/FunctionFactory.h"

using kestrel::ExpressionContext;
using kestrel::iComponentInfo;
using kestrel::Ptr;
using kestrel::WideString;

namespace {

// ---- Component help

// The array position of a component-level help key, or -1 for a key that names a parameter.
int componentHelpPosition(const WideString& key) {
    static constexpr struct {
        const char16_t* key;
        int position;
    } kKeys[] = {{u"ComponentHelpPurpose", 1},
                 {u"ComponentHelpDescription", 2},
                 {u"ComponentHelpInputPort", 4},
                 {u"ComponentHelpPassPort", 6},
                 {u"ComponentHelpFailPort", 8}};
    for (const auto& entry : kKeys) {
        if (key.equalsNoCase(entry.key)) {
            return entry.position;
        }
    }
    return -1;
}

constexpr const char16_t* kComponentHelp = u"ComponentHelp";

// The texts of the component's "ComponentHelp" parameter, tokens evaluated; empty without it.
void readComponentHelp(iComponentInfo& component, kestrel::Array<WideString>& texts) {
    texts.resize(0);
    const kestrel::iProperty* help = component.getParameterValues()->find(kComponentHelp);
    if (help != nullptr) {
        help->getValue().getArray(texts);
    }
}

void checkHelpPosition(int position, const kestrel::Array<WideString>& texts) {
    if (static_cast<std::uint32_t>(position) >= texts.getSize()) {
        throw kestrel::InvalidIndexException(position, static_cast<int>(texts.getSize()) - 1);
    }
}

// Narrow class-tag text widened unit by unit, as tag names are ASCII.
WideString widened(const char* text) {
    WideString out;
    for (; text != nullptr && *text != 0; ++text) {
        const char16_t unit[2] = {static_cast<char16_t>(static_cast<unsigned char>(*text)), 0};
        out += unit;
    }
    return out;
}

// ---- Node bases

// A node that returns a component reference: its byte array is rewritten at each evaluation, and
// the value refuses to be read as a number or a truth value.
class zqComponentReferenceExprImp : public zqValueResultExprImp {
public:
    const kestrel::Value& AsValue(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = find(context);
        zqWriteComponentReference(m_reference, *component);
        return m_reference;
    }

protected:
    explicit zqComponentReferenceExprImp(int line) : zqValueResultExprImp(line) {}
    // The component to refer to, never null.
    virtual Ptr<iComponentInfo> find(ExpressionContext& context) = 0;

private:
    kestrel::ByteArrayValue m_reference;
};

// ---- GetComponent

class zqGetComponentExprImp final : public zqComponentReferenceExprImp {
public:
    zqGetComponentExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqComponentReferenceExprImp(line), m_level(zqTakeOptionalArgument(arguments, 1)) {}

    void Reset() override { zqResetArgument(m_level); }

private:
    Ptr<iComponentInfo> find(ExpressionContext& context) override {
        const std::int32_t level = m_level ? zqTruncateToInt32(m_level->AsDouble(context)) : 0;
        Ptr<iComponentInfo> component;
        if (level == 0) {
            component = zqCurrentComponent(context);
        } else if (kestrel::iContext* host = context.getContext()) {
            component = host->_getParentComponentInfo(level - 1);
        }
        if (component.get() == nullptr) {
            throw kestrel::Exception(kZqNoComponent);
        }
        return component;
    }

    zqRefCount<zqValueExprImp> m_level;
};

// ---- GetIthChildComponent, GetComponentIthChild

class zqChildComponentExprImp final : public zqComponentReferenceExprImp {
public:
    zqChildComponentExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqComponentReferenceExprImp(line), m_component(arguments, 1), m_index(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_index->Reset();
        m_component.reset();
    }

private:
    Ptr<iComponentInfo> find(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = m_component.require(context, kZqNoComponent);
        const auto* protocol =
            static_cast<const kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()));
        if (protocol == nullptr) {
            throw kestrel::Exception(u"The component doesn't have any children");
        }
        const std::int32_t index = zqTruncateToInt32(m_index->AsDouble(context)) - 1;
        const kestrel::Array<Ptr<iComponentInfo>>& children = protocol->getComponents();
        if (static_cast<std::uint32_t>(index) >= children.getSize()) {
            throw kestrel::InvalidIndexException(index, static_cast<int>(children.getSize()) - 1);
        }
        return children[static_cast<std::uint32_t>(index)];
    }

    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_index;
};

// ---- GetNumComponentChildren, GetComponentNumChildren, GetNumComponentAncestors

class zqComponentChildCountExprImp final : public zqNumericExprImp {
public:
    zqComponentChildCountExprImp(int line, zqExpressionVariableFactory&,
                                 const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqNumericExprImp(line), m_component(arguments, 0) {}

    void Reset() override { m_component.reset(); }
    double AsDouble(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = m_component.require(context, kZqNoComponent);
        const auto* protocol =
            static_cast<const kestrel::iProtocolInfo*>(component->findAs(kestrel::iProtocolInfo::Tag()));
        return protocol != nullptr ? protocol->getComponentTotal(false) : 0;
    }

private:
    zqComponentArgument m_component;
};

class zqComponentAncestorCountExprImp final : public zqNumericExprImp {
public:
    zqComponentAncestorCountExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>&)
        : zqNumericExprImp(line) {}

    void Reset() override {}
    // The running component's own level is no ancestor; a context without levels (the validation
    // context) has no ancestors either, rather than a count wrapped round.
    double AsDouble(ExpressionContext& context) override {
        const kestrel::iContext* host = context.getContext();
        const std::uint32_t levels = host != nullptr ? host->_getNumberOfComponentInfoLevels() : 0;
        return levels > 0 ? levels - 1 : 0;
    }
};

// ---- getcomponentname, getcomponentclass

class zqComponentTextExprImp final : public zqStringExprImp {
public:
    enum class Text { Name, ClassName };

    zqComponentTextExprImp(int line, const zqRefCount<zqBasicExpressionListImp>& arguments, Text text)
        : zqStringExprImp(line), m_component(arguments, 0), m_text(text) {}

    void Reset() override { m_component.reset(); }
    const WideString& AsString(ExpressionContext& context) override {
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        WideString& out = GetString();
        if (m_text == Text::Name) {
            const char16_t* name = component->getName();
            out = name != nullptr ? name : u"";
        } else {
            const char* name = component->getClassName();
            out = u"";
            kestrel::util::ConvertUTF8toString(out, name != nullptr ? name : "", -1, false, false);
        }
        return out;
    }

private:
    zqComponentArgument m_component;
    Text m_text;
};

// ---- gethelp, sethelp

class zqGetHelpExprImp final : public zqStringExprImp {
public:
    zqGetHelpExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), m_component(arguments, 1), m_key(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_key->Reset();
        m_component.reset();
    }
    const WideString& AsString(ExpressionContext& context) override {
        const WideString key = m_key->AsString(context);
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        const int position = componentHelpPosition(key);
        WideString& out = GetString();
        if (position >= 0) {
            if (component->findParameter(kComponentHelp) == nullptr) {
                out = u"No component-level help";
                return out;
            }
            readComponentHelp(*component, m_texts);
            checkHelpPosition(position, m_texts);
            out = m_texts[static_cast<std::uint32_t>(position)];
            return out;
        }
        const kestrel::iParameter* parameter = component->findParameter(key.c_str());
        const char16_t* help = parameter != nullptr ? parameter->getHelp() : u"No parameter help";
        out = help != nullptr ? help : u"";
        return out;
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_key;
    kestrel::Array<WideString> m_texts;
};

class zqSetHelpExprImp final : public zqStatementExprImp {
public:
    zqSetHelpExprImp(int line, zqExpressionVariableFactory&, const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          m_component(arguments, 2),
          m_key(zqTakeArgument(arguments, 1)),
          m_text(zqTakeArgument(arguments, 2)) {}

    void Reset() override {
        m_key->Reset();
        m_text->Reset();
        m_component.reset();
    }
    void Evaluate(ExpressionContext& context) override {
        const WideString key = m_key->AsString(context);
        const WideString text = m_text->AsString(context);
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        kestrel::iPropertyCollection* parameters = component->getParameterValues();
        const int position = componentHelpPosition(key);
        if (position < 0) {
            if (kestrel::iProperty* found = parameters->find(key.c_str())) {
                static_cast<kestrel::iParameter*>(found->getAs(kestrel::iParameter::Tag()))->setHelp(text.c_str());
            } else {
                // Visible in the designer, not required.
                component->setParameter(key.c_str(), u"StringType", 2, text.c_str(), nullptr);
            }
            return;
        }
        // Without a "ComponentHelp" parameter there is no position to write: the index check
        // refuses it and nothing is made.
        readComponentHelp(*component, m_texts);
        checkHelpPosition(position, m_texts);
        m_texts[static_cast<std::uint32_t>(position)] = text;
        kestrel::StringArrayValue value;
        value.getArray() = m_texts;
        parameters->find(kComponentHelp)->setValue(value);
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_key;
    zqRefCount<zqValueExprImp> m_text;
    kestrel::Array<WideString> m_texts;
};

// ---- getoutputtype, setoutputtype

class zqGetOutputTypeExprImp final : public zqStringExprImp {
public:
    zqGetOutputTypeExprImp(int line, zqExpressionVariableFactory&,
                           const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStringExprImp(line), m_component(arguments, 1), m_output(zqTakeArgument(arguments, 1)) {}

    void Reset() override {
        m_output->Reset();
        m_component.reset();
    }
    const WideString& AsString(ExpressionContext& context) override {
        const WideString output = m_output->AsString(context);
        Ptr<iComponentInfo> component = m_component.require(context, kZqNullComponent);
        GetString() = widened(component->getOutputClassTag(output.c_str()).getName());
        return GetString();
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_output;
};

class zqSetOutputTypeExprImp final : public zqStatementExprImp {
public:
    zqSetOutputTypeExprImp(int line, zqExpressionVariableFactory&,
                           const zqRefCount<zqBasicExpressionListImp>& arguments)
        : zqStatementExprImp(line),
          m_component(arguments, 2),
          m_output(zqTakeArgument(arguments, 1)),
          m_type(zqTakeArgument(arguments, 2)) {}

    void Reset() override {
        m_output->Reset();
        m_type->Reset();
        m_component.reset();
    }
    void Evaluate(ExpressionContext& context) override {
        const WideString output = m_output->AsString(context);
        const WideString type = m_type->AsString(context);
        Ptr<iComponentInfo> component = m_component.resolve(context);
        WideString fullName;
        const kestrel::ClassTag* tag = zqExpressionUtils::propertyTypeToClassTag(type, fullName);
        m_tagText = tag != nullptr ? widened(tag->getName()) : type;
        if (component.get() == nullptr) {
            throw kestrel::Exception(kZqNullComponent);
        }
        component->setOutputClassTag(output.c_str(), kestrel::ClassTag(m_tagText));
    }

private:
    zqComponentArgument m_component;
    zqRefCount<zqValueExprImp> m_output;
    zqRefCount<zqValueExprImp> m_type;
    WideString m_tagText;
};

// ---- Registration

template <zqComponentTextExprImp::Text T>
zqRefCount<zqValueExprImp> componentText(std::int32_t line, zqExpressionVariableFactory&,
                                         const zqRefCount<zqBasicExpressionListImp>& arguments, const char16_t*) {
    return makeRef<zqComponentTextExprImp>(line, arguments, T);
}

const zqFunctionRegistration g_getComponent(u"GetComponent", 0, 1, zqMakeBuiltIn<zqGetComponentExprImp>);
const zqFunctionRegistration g_getIthChildComponent(u"GetIthChildComponent", 1, 2,
                                                    zqMakeBuiltIn<zqChildComponentExprImp>);
const zqFunctionRegistration g_getComponentIthChild(u"GetComponentIthChild", 1, 2,
                                                    zqMakeBuiltIn<zqChildComponentExprImp>);
const zqFunctionRegistration g_getNumComponentChildren(u"GetNumComponentChildren", 0, 1,
                                                       zqMakeBuiltIn<zqComponentChildCountExprImp>);
const zqFunctionRegistration g_getComponentNumChildren(u"GetComponentNumChildren", 0, 1,
                                                       zqMakeBuiltIn<zqComponentChildCountExprImp>);
const zqFunctionRegistration g_getNumComponentAncestors(u"GetNumComponentAncestors", 0, 0,
                                                        zqMakeBuiltIn<zqComponentAncestorCountExprImp>);
const zqFunctionRegistration g_getComponentName(u"getcomponentname", 0, -1,
                                                componentText<zqComponentTextExprImp::Text::Name>);
const zqFunctionRegistration g_getComponentClass(u"getcomponentclass", 0, -1,
                                                 componentText<zqComponentTextExprImp::Text::ClassName>);
const zqFunctionRegistration g_getHelp(u"gethelp", 1, 2, zqMakeBuiltIn<zqGetHelpExprImp>);
const zqFunctionRegistration g_setHelp(u"sethelp", 2, 3, zqMakeBuiltIn<zqSetHelpExprImp>);
const zqFunctionRegistration g_getOutputType(u"getoutputtype", 1, 2, zqMakeBuiltIn<zqGetOutputTypeExprImp>);
const zqFunctionRegistration g_setOutputType(u"setoutputtype", 2, 3, zqMakeBuiltIn<zqSetOutputTypeExprImp>);

}  // namespace
