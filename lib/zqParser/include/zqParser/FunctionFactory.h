// zqFunctionFactory: the process-wide registry of the functions a script may call (built-in,
// defined by Define, declared only, external), and the node factory every call is built with.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

class zqBasicExpressionListImp;
class zqExpressionVariableFactory;

// Builds the node of one call: the call's line, the parse's variable factory, the argument list
// (the node keeps it) and the function's name as the script wrote it.
using zqNodeFactory = zqRefCount<zqValueExprImp> (*)(std::int32_t line, zqExpressionVariableFactory& variables,
                                                     const zqRefCount<zqBasicExpressionListImp>& arguments,
                                                     const char16_t* name);

// A function a parse can build: its name as registered and its argument counts (maximum -1: no
// maximum).
struct zqFunctionShape {
    kestrel::WideString name;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

// Names are compared with only A-Z folded; messages quote a name as the script wrote it. Nothing is
// ever removed. The registries are shared by every thread: lookups run under a shared lock,
// changes (registration, Define, declarations, external loading) under an exclusive one, and no
// node factory or library load runs while the lock is held.
class zqFunctionFactory {
public:
    enum DefineType : std::int32_t {
        NotLegal = 0,
        NoValue = 1,        // "void", "None"
        Number = 2,         // "number"
        Text = 3,           // "string"
        TruthValue = 4,     // "bool", "boolean"
        PropertyValue = 5,  // "value", "noderef"
        Property = 6,       // "property"
    };

    // A known name keeps its id and takes the new counts and factory; a new name gets the next id
    // (the first is 1). maximum -1: no maximum.
    static std::int32_t RegisterFunction(const char16_t* name, std::int32_t minimum, std::int32_t maximum,
                                         zqNodeFactory factory);
    // A name the checker accepts but no parse can build. Without keep an existing entry loses its
    // factory; with keep a known name is left as it is.
    static std::int32_t DeclareFunction(const char16_t* name, std::int32_t minimum, std::int32_t maximum, bool keep);
    // The node of a call, after the argument count is checked against the entry. A name not
    // registered is looked for among the external functions of the context's server first.
    static zqRefCount<zqValueExprImp> GetFunctionByName(const char16_t* name, std::int32_t line,
                                                        zqExpressionVariableFactory& variables,
                                                        const zqRefCount<zqBasicExpressionListImp>& arguments);
    // False, and both left alone, for an unknown name.
    static bool GetNumArguments(const char16_t* name, std::int32_t& minimum, std::int32_t& maximum);
    // Every function a parse can build now (a built-in, a defined one, a loaded external one), in
    // no particular order; names only declared are left out. For the editors' lists.
    static void GetBuildableFunctions(std::vector<zqFunctionShape>& functions);

    // Define's work: "<rettype> <name>(type1 arg1[, ...])" and the body text. A name defined before
    // is replaced; the name of any other registered function is refused.
    static void DefineFunction(const kestrel::WideString& signature, const kestrel::WideString& body);
    static void RegisterDefineInfo(const kestrel::WideString& name, const kestrel::WideString& body,
                                   const kestrel::Array<kestrel::WideString>& argumentNames);
    static bool FindDefineInfo(const kestrel::WideString& name, kestrel::WideString& body,
                               kestrel::Array<kestrel::WideString>& argumentNames);
    static DefineType FindDefineType(const kestrel::WideString& typeName);
    // The node factory that DefineFunction registers for functions of a return type; the nodes of
    // defined-function calls install theirs when their library loads. Answers the one it replaces.
    // A definition made while a type has none registers a function that cannot be built yet.
    static zqNodeFactory SetDefinedFunctionFactory(DefineType returnType, zqNodeFactory factory);

    // The gate of the extension built-ins, called by their node constructors: the name must be
    // one item of the "KestrelScript Extensions" parameter of the parse's component (items split
    // at commas, semicolons and white space; A-Z folded). Otherwise "Unknown function '%ls' found
    // in expression.".
    static void CheckUnsupportedFunction(const char16_t* name, zqExpressionVariableFactory& variables);

    // A new, empty argument list in the counted holder that node factories take.
    static zqRefCount<zqBasicExpressionListImp> NewArgumentList();

private:
    // Whether the context's server declares the name and the class its declaration names could be
    // made; making it loads the component library, whose initialisers register its functions.
    static bool LoadExternalFunctionByName(const kestrel::WideString& name, zqExpressionVariableFactory& variables);
};

// What a built-in's static initialiser holds: registering it and keeping its id.
struct zqFunctionRegistration {
    zqFunctionRegistration(const char16_t* name, std::int32_t minimum, std::int32_t maximum, zqNodeFactory factory)
        : id(zqFunctionFactory::RegisterFunction(name, minimum, maximum, factory)) {}
    const std::int32_t id;
};
