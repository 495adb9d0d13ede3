// The function registry and the definition registry of scripts, with Define's signature reader,
// the extension gate and the loading of external functions.
#include "zqParser/FunctionFactory.h"

#include <mutex>
#include <new>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/Constants.h"
#include "kestrel/HashMap.h"
#include "kestrel/Object.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iContext.h"
#include "kestrel/iProperty.h"
#include "kestrel/iServer.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableFactory.h"

using kestrel::Array;
using kestrel::WideString;

namespace {

struct FunctionEntry {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t id = 0;
    WideString name;
    zqNodeFactory factory = nullptr;
};

struct Definition {
    WideString body;
    Array<WideString> argumentNames;
};

// Both registries and the factories of defined functions, behind one lock, so that a definition
// (entry and body together) is seen whole or not at all. Made on first use, since the initialisers
// of other files register through it, and never destroyed.
struct Registries {
    std::shared_mutex lock;
    kestrel::HashMapNoCase<WideString, FunctionEntry> functions{31};
    kestrel::HashMapNoCase<WideString, Definition> definitions{31};
    std::int32_t lastId = 0;
    zqNodeFactory definedFactories[zqFunctionFactory::Property + 1] = {};
};

Registries& registries() {
    static Registries* const made = new Registries();
    return *made;
}

// What a call needs of an entry, copied out so that nothing runs under the lock.
struct CallShape {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    zqNodeFactory factory = nullptr;
};

bool findShape(const char16_t* name, CallShape& shape) {
    Registries& all = registries();
    std::shared_lock guard(all.lock);
    const auto found = all.functions.find(name);
    if (found == all.functions.end()) {
        return false;
    }
    const FunctionEntry& entry = found->getValue();
    shape = CallShape{entry.minimum, entry.maximum, entry.factory};
    return true;
}

// Every change below allocates what it needs first (the texts to keep, the entries of new names)
// and only then changes what is there by moves, which cannot fail: a failed allocation leaves the
// registries as they were.

// The entry of the name, made with the next id when the name is new; the caller holds the lock.
FunctionEntry& entryOf(Registries& all, const char16_t* name) {
    auto found = all.functions.find(name);
    if (found == all.functions.end()) {
        FunctionEntry fresh;
        fresh.id = all.lastId + 1;
        found = all.functions.put(name, fresh);
        all.lastId = fresh.id;
    }
    return found->getValue();
}

// spelled is the name as given, taken over by the entry.
std::int32_t registerLocked(Registries& all, WideString& spelled, std::int32_t minimum, std::int32_t maximum,
                            zqNodeFactory factory) {
    FunctionEntry& entry = entryOf(all, spelled.c_str());
    entry.minimum = minimum;
    entry.maximum = maximum;
    entry.factory = factory;
    entry.name = std::move(spelled);
    return entry.id;
}

// fresh is taken over by the definition registry.
void defineLocked(Registries& all, const WideString& name, Definition& fresh) {
    const auto known = all.definitions.find(name);
    if (known != all.definitions.end()) {
        known->getValue().body = std::move(fresh.body);
        known->getValue().argumentNames = std::move(fresh.argumentNames);
    } else {
        all.definitions.put(name, fresh);
    }
}

// A name that the function registry holds and no definition made: a built-in or a declared one.
bool isForeignName(Registries& all, const WideString& name) {
    return all.functions.find(name) != all.functions.end() && all.definitions.find(name) == all.definitions.end();
}

// ---- Define's signature

constexpr const char16_t* kNoSpaceAfterReturnType =
    u"Did not find space between return type and name. Format for define is: <rettype> <name>(type1 arg1[, ...])";
constexpr const char16_t* kNoOpeningParenthesis =
    u"Did not find opening parenthesis. Format for define is: <rettype> <name>(type1 arg1[, ...])";
constexpr const char16_t* kNoSpaceAfterArgumentType =
    u"Did not find space between argtype and argname. Format for define is: <rettype> <name>(type1 arg1[, ...])";
constexpr const char16_t* kNoClosingParenthesis =
    u"Did not find closing parenthesis. Format for define is: <rettype> <name>(type1 arg1[, ...])";

using View = std::u16string_view;

View trimmedLeft(View text) {
    std::size_t start = 0;
    while (start < text.size() && kestrel::isWhiteSpace(text[start])) {
        ++start;
    }
    return text.substr(start);
}

WideString wide(View text) {
    WideString result;
    result.assign(text.data(), static_cast<std::uint32_t>(text.size()));
    return result;
}

View textOf(const WideString& text) {
    return text.c_str() != nullptr ? View(text.c_str(), text.getLength()) : View();
}

// The argument names of the text after "(", each argument's type checked and dropped.
Array<WideString> argumentNamesOf(View arguments) {
    Array<WideString> names;
    arguments = trimmedLeft(arguments);
    if (!arguments.empty() && arguments.front() == u')') {
        return names;
    }
    while (!arguments.empty()) {
        const std::size_t space = arguments.find(u' ');
        if (space == View::npos) {
            throw kestrel::Exception(kNoSpaceAfterArgumentType);
        }
        const WideString type = wide(arguments.substr(0, space));
        const View rest = trimmedLeft(arguments.substr(space + 1));
        WideString name;
        const std::size_t comma = rest.find(u',');
        if (comma != View::npos) {
            name = wide(rest.substr(0, comma));
            arguments = trimmedLeft(rest.substr(comma + 1));
        } else {
            const std::size_t close = rest.find(u')');
            if (close == View::npos) {
                throw kestrel::Exception(kNoClosingParenthesis);
            }
            name = wide(rest.substr(0, close));
            arguments = View();
        }
        const zqFunctionFactory::DefineType kind = zqFunctionFactory::FindDefineType(type);
        if (kind == zqFunctionFactory::NotLegal || kind == zqFunctionFactory::NoValue ||
            kind == zqFunctionFactory::Property) {
            throw kestrel::Exception(
                u"Argument type for %ls is not legal: %ls. Legal values are: String, Boolean, Value, Number or NodeRef",
                name.c_str(), type.c_str());
        }
        names.add(name);
    }
    return names;
}

// ---- The extension gate

constexpr const char16_t* kExtensionsParameter = u"KestrelScript Extensions";

// Whether the name is one item of the parameter's value; a parameter of several values gives one
// text per value, each of which may list several names.
bool listsExtension(const kestrel::iProperty& parameter, const char16_t* name) {
    Array<WideString> values;
    parameter.getRawValue().getArray(values);
    Array<WideString> items;
    for (std::uint32_t i = 0; i < values.getSize(); ++i) {
        kestrel::util::singleStringToMultipleStrings(values[i].c_str(), u",; \t\r\n", items, true);
        for (std::uint32_t j = 0; j < items.getSize(); ++j) {
            if (!items[j].isEmpty() && items[j].equalsNoCase(name)) {
                return true;
            }
        }
    }
    return false;
}

// ---- External functions

constexpr const char16_t* kDeclarationList = u"ServerKestrelScriptFunctionDecls";

// The declarations of the server's external functions: "name,...,...,class tag" texts.
bool externalDeclarations(zqExpressionVariableFactory& variables, Array<WideString>& declarations) {
    kestrel::iContext* context = variables.GetContext();
    kestrel::iServerConfigAndDB* server = context != nullptr ? context->_getServerConfigAndDB() : nullptr;
    if (server == nullptr) {
        return false;
    }
    kestrel::Ptr<kestrel::iPropertyCollection> list;
    if (!server->getXMLObject(kDeclarationList, list, 0) || list.get() == nullptr) {
        return false;
    }
    const kestrel::iProperty* functions = list->find(u"Functions");
    if (functions == nullptr) {
        return false;
    }
    functions->getValue().getArray(declarations);
    return true;
}

// Makes an instance of the class and lets it go: what is wanted is the loading of its library.
// The tag is only looked up, never registered, so that creation by tag applies its rules for
// names from outside (plain class names, registered libraries of the library folder only).
bool loadClass(const WideString& classTag) {
    kestrel::NarrowString name;
    name = classTag.c_str();
    kestrel::Object* made = kestrel::Class::findClassInstance(kestrel::ClassTag::lookup(name.c_str()));
    if (made == nullptr) {
        return false;
    }
    made->deleteInstance();
    return true;
}

}  // namespace

// ---- Registration

std::int32_t zqFunctionFactory::RegisterFunction(const char16_t* name, std::int32_t minimum, std::int32_t maximum,
                                                 zqNodeFactory factory) {
    WideString spelled(name);
    Registries& all = registries();
    std::unique_lock guard(all.lock);
    return registerLocked(all, spelled, minimum, maximum, factory);
}

std::int32_t zqFunctionFactory::DeclareFunction(const char16_t* name, std::int32_t minimum, std::int32_t maximum,
                                                bool keep) {
    Registries& all = registries();
    std::unique_lock guard(all.lock);
    const auto known = all.functions.find(name);
    if (keep && known != all.functions.end()) {
        return known->getValue().id;
    }
    FunctionEntry& entry = entryOf(all, name);
    entry.minimum = minimum;
    entry.maximum = maximum;
    entry.factory = nullptr;
    entry.name = WideString();
    return entry.id;
}

void zqFunctionFactory::GetBuildableFunctions(std::vector<zqFunctionShape>& functions) {
    functions.clear();
    Registries& all = registries();
    std::shared_lock guard(all.lock);
    for (auto it = all.functions.begin(); it != all.functions.end(); ++it) {
        const FunctionEntry& entry = it->getValue();
        if (entry.factory != nullptr) {
            functions.push_back(zqFunctionShape{entry.name, entry.minimum, entry.maximum});
        }
    }
}

bool zqFunctionFactory::GetNumArguments(const char16_t* name, std::int32_t& minimum, std::int32_t& maximum) {
    CallShape shape;
    if (!findShape(name, shape)) {
        return false;
    }
    minimum = shape.minimum;
    maximum = shape.maximum;
    return true;
}

zqRefCount<zqValueExprImp> zqFunctionFactory::GetFunctionByName(const char16_t* name, std::int32_t line,
                                                               zqExpressionVariableFactory& variables,
                                                               const zqRefCount<zqBasicExpressionListImp>& arguments) {
    CallShape shape;
    if (!findShape(name, shape) &&
        !(LoadExternalFunctionByName(WideString(name), variables) && findShape(name, shape))) {
        throw kestrel::Exception(u"line %ld, Unknown function '%ls' found in expression.", line, name);
    }
    if (arguments == nullptr) {
        throw kestrel::Exception(u"Cannot dereference a NULL pointer");
    }
    const auto count = static_cast<std::int64_t>(arguments->Size());
    if (shape.maximum == -1) {
        if (count < shape.minimum) {
            throw kestrel::Exception(u"line %ld, The function '%ls' requires %ld or more parameters.", line, name,
                                     shape.minimum);
        }
    } else if (shape.maximum == shape.minimum) {
        if (count != shape.minimum) {
            throw kestrel::Exception(u"line %ld, The function '%ls' requires %ld parameters.", line, name,
                                     shape.minimum);
        }
    } else if (count < shape.minimum || count > shape.maximum) {
        throw kestrel::Exception(u"line %ld, The function '%ls' requires %ld to %ld parameters.", line, name,
                                 shape.minimum, shape.maximum);
    }
    if (shape.factory == nullptr) {
        throw kestrel::Exception(u"line %ld, The function '%ls' has not been implemented. Please contact %ls.", line,
                                 name, VLT_OmnicorSupport);
    }
    return shape.factory(line, variables, arguments, name);
}

zqRefCount<zqBasicExpressionListImp> zqFunctionFactory::NewArgumentList() {
    return zqRefCount<zqBasicExpressionListImp>(zqBasicExpressionListImp::newInstance());
}

// ---- Definitions

void zqFunctionFactory::DefineFunction(const WideString& signature, const WideString& body) {
    const View whole = textOf(signature);
    const std::size_t space = whole.find(u' ');
    if (space == View::npos) {
        throw kestrel::Exception(kNoSpaceAfterReturnType);
    }
    const WideString returnTypeText = wide(whole.substr(0, space));
    const DefineType returnType = FindDefineType(returnTypeText);
    if (returnType == NotLegal) {
        throw kestrel::Exception(
            u"Return type for define is not legal: %ls. Legal values are: Void, String, Boolean, Value, Property, "
            u"Number or NodeRef",
            returnTypeText.c_str());
    }
    const View rest = whole.substr(space + 1);
    const std::size_t open = rest.find(u'(');
    if (open == View::npos) {
        throw kestrel::Exception(kNoOpeningParenthesis);
    }
    const WideString name = wide(rest.substr(0, open));
    Registries& all = registries();
    const auto refuseForeign = [&] {
        if (isForeignName(all, name)) {
            throw kestrel::Exception(u"Cannot redefine built-in KestrelScript function %ls", name.c_str());
        }
    };
    {
        std::shared_lock guard(all.lock);
        refuseForeign();
    }
    Definition fresh{body, argumentNamesOf(rest.substr(open + 1))};
    const auto count = static_cast<std::int32_t>(fresh.argumentNames.getSize());
    WideString spelled(name);

    // Checked again under the exclusive lock: another thread may have registered the name since.
    std::unique_lock guard(all.lock);
    refuseForeign();
    // A new name's definition is entered first, so that the function entry, the last step that
    // may fail, can be undone by removing it.
    const bool isNew = all.definitions.find(name) == all.definitions.end();
    if (isNew) {
        all.definitions.put(name, Definition{});
    }
    {
        kestrel::OnFailure dropDefinition([&] {
            if (isNew) {
                all.definitions.remove(name, true);
            }
        });
        registerLocked(all, spelled, count, count, all.definedFactories[returnType]);
    }
    defineLocked(all, name, fresh);
}

void zqFunctionFactory::RegisterDefineInfo(const WideString& name, const WideString& body,
                                           const Array<WideString>& argumentNames) {
    Definition fresh{body, argumentNames};
    Registries& all = registries();
    std::unique_lock guard(all.lock);
    defineLocked(all, name, fresh);
}

bool zqFunctionFactory::FindDefineInfo(const WideString& name, WideString& body, Array<WideString>& argumentNames) {
    Registries& all = registries();
    std::shared_lock guard(all.lock);
    const auto found = all.definitions.find(name);
    if (found == all.definitions.end()) {
        return false;
    }
    body = found->getValue().body;
    argumentNames = found->getValue().argumentNames;
    return true;
}

zqFunctionFactory::DefineType zqFunctionFactory::FindDefineType(const WideString& typeName) {
    struct Name {
        const char16_t* text;
        DefineType type;
    };
    static constexpr Name kNames[] = {
        {u"number", Number}, {u"void", NoValue},       {u"None", NoValue},        {u"value", PropertyValue},
        {u"noderef", PropertyValue}, {u"string", Text}, {u"bool", TruthValue}, {u"boolean", TruthValue},
        {u"property", Property},
    };
    if (typeName.isEmpty()) {
        return NotLegal;
    }
    for (const Name& each : kNames) {
        if (typeName.equalsNoCase(each.text)) {
            return each.type;
        }
    }
    return NotLegal;
}

zqNodeFactory zqFunctionFactory::SetDefinedFunctionFactory(DefineType returnType, zqNodeFactory factory) {
    if (returnType <= NotLegal || returnType > Property) {
        throw kestrel::Exception(u"Return type for define is not legal: %d", static_cast<int>(returnType));
    }
    Registries& all = registries();
    std::unique_lock guard(all.lock);
    const zqNodeFactory previous = all.definedFactories[returnType];
    all.definedFactories[returnType] = factory;
    return previous;
}

// ---- Extensions and external functions

void zqFunctionFactory::CheckUnsupportedFunction(const char16_t* name, zqExpressionVariableFactory& variables) {
    if (kestrel::iContext* context = variables.GetContext()) {
        const kestrel::iPropertyCollection* parameters = context->_getComponentParameters();
        const kestrel::iProperty* extensions = parameters != nullptr ? parameters->find(kExtensionsParameter) : nullptr;
        if (extensions != nullptr && listsExtension(*extensions, name)) {
            return;
        }
    }
    throw kestrel::Exception(u"Unknown function '%ls' found in expression.", name);
}

bool zqFunctionFactory::LoadExternalFunctionByName(const WideString& name, zqExpressionVariableFactory& variables) {
    Array<WideString> declarations;
    if (!externalDeclarations(variables, declarations)) {
        return false;
    }
    Array<WideString> parts;
    for (std::uint32_t i = 0; i < declarations.getSize(); ++i) {
        kestrel::util::singleStringToMultipleStrings(declarations[i].c_str(), u",", parts, false);
        if (parts.getSize() < 4 || !parts[0].equalsNoCase(name)) {
            continue;
        }
        // The first declaration of the name decides.
        return loadClass(parts[3]);
    }
    return false;
}
