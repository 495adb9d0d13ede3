// What the data-tree built-ins share: their argument holders, node-reference arguments, making
// nodes by class or by type name, the serialized node form, name matching and the unbound-read
// message of the built-ins that change a tree.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrelCore/Exception.h"
#include "zqParser/ExpressionExceptions.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/ExpressionVariableInterface.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

namespace kestrel {
class ExpressionContext;
struct iContext;
struct iNode;
}  // namespace kestrel

// The arguments of a built-in of at most three: the first `required` always bound, the others when
// the call gives them. Positions count from 1.
class zqNodeArguments {
public:
    zqNodeArguments(const zqRefCount<zqBasicExpressionListImp>& arguments, std::uint32_t required,
                    std::uint32_t most);
    bool Has(std::uint32_t position) const { return m_arguments[position - 1] != nullptr; }
    zqValueExprImp& operator[](std::uint32_t position) const { return *m_arguments[position - 1]; }
    void Reset() const;
    void ResetCalculated() const;

private:
    static constexpr std::uint32_t kMost = 3;
    zqRefCount<zqValueExprImp> m_arguments[kMost];
};

// The argument evaluated in value form and read as a node reference without extra bytes.
kestrel::iNode* zqNodeArgument(zqValueExprImp& argument, kestrel::ExpressionContext& context, bool allowNull);

// A new node of a class already bound in the process (a name from a script never loads a library);
// a class that is no node fails with the interface refusal.
kestrel::Ptr<kestrel::iNode> zqMakeNodeOfClass(const char* classTag);
// A new node for a type name: the class that the context's "NodeTypes" map gives the type, else a
// kestrel::kBaseNodeClassTag. The type becomes the node's name when the map does not hold it (and
// the type is not empty), or always with nameAlways. Fails with "Cannot dereference a NULL pointer"
// without a context and with "Could not load the 'NodeTypes' map. Please contact HALCYRA Support."
// when the context has no configuration or the configuration no map.
kestrel::Ptr<kestrel::iNode> zqMakeNodeOfType(kestrel::iContext* context, const kestrel::WideString& type,
                                              bool nameAlways);

// The serialized node: the class-tag name as counted narrow text (its length plus 1 as a compact
// integer, then its bytes), then the node's own binary form.
void zqSerializeNode(const kestrel::iNode& node, kestrel::Array<unsigned char>& bytes);
// The node that serialized bytes describe, made from a class already bound in the process.
kestrel::Ptr<kestrel::iNode> zqDeserializeNode(const kestrel::Array<unsigned char>& bytes);
// A byte array of more than this many bytes, where a node may stand, is a serialized node.
inline constexpr std::uint32_t kLongestReference = 32;

// Whether two names are equal with A-Z folded; a null name equals the empty one.
bool zqNodeNamesMatch(const char16_t* first, const char16_t* second);

// Runs work; an unbound read in it becomes "line <line>, Unbound exception, could not get value
// for property '<name>'. ".
template <class Work>
decltype(auto) zqUnboundAsError(int line, Work&& work) {
    try {
        return work();
    } catch (const zqExpressionUnboundException& unbound) {
        throw kestrel::Exception(u"line %d, Unbound exception, could not get value for property '%ls'. ", line,
                                 unbound.name.isNull() ? u"" : unbound.name.c_str());
    }
}

// Tells every script variable of the parse to look its property up again.
void zqInvalidateVariables(const zqRefCount<zqVariableArray>& variables);
