// ProtocolDiffUtilities: the identity of a component, the promotion and implementation tests of a
// parameter, and the branch order of a protocol with the item that reports a change of it.
//
// Each function adds its qualified name ("ProtocolDiffUtilities::<name>") to a kestrel::Exception
// that passes through it; any other failure becomes a severe exception with that name.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iComponentInfo;
struct iProtocolInfo;
struct iProperty;
struct iPropertyCollection;
struct iParameter;
struct iProtocolDiffItem;
}  // namespace kestrel

namespace ProtocolDiffUtilities {

// The "ComponentGUID" text of the component's parameters; empty for no component, no parameters or
// no such parameter.
kestrel::WideString GetComponentGuid(const kestrel::iComponentInfo* component);

// Whether the parameter's value is a reference "$(name)" to a property of the enclosing protocol's
// parameters. The start token is matched ignoring the case of A-Z; a value that is exactly the two
// tokens ("$()") is looked up as it stands.
bool CheckParameterIsPromoted(const kestrel::iPropertyCollection& protocolParameters,
                              const kestrel::iProperty& parameter);
// The same, reading the value into text, whose storage a caller that tests many parameters reuses.
bool CheckParameterIsPromoted(const kestrel::iPropertyCollection& protocolParameters,
                              const kestrel::iProperty& parameter, kestrel::WideString& text);

// Whether the parameter is an implementation parameter of the component with that identity: its own
// setting decides first (1 yes; -1 asks the base component), else the parameter's own test.
bool CheckImplementationParameter(const kestrel::iParameter& parameter, const kestrel::WideString& componentGuid);

// The local ids of the protocol's components that have a position ("ComponentPoint" of at least two
// integers), top first (greatest second integer), then left first (smallest first integer).
// "Cannot dereference a NULL pointer" for no protocol.
void CalculateComponentOrder(const kestrel::Ptr<kestrel::iProtocolInfo>& protocol, kestrel::Array<int>& order);

// True when the two orders hold the same id at every position both have.
bool CompareComponentOrder(const kestrel::Array<int>& a, const kestrel::Array<int>& b);

// Appends the two orders to the two texts as aligned columns: ids of unequal width padded in front,
// "*" after a position whose ids differ, the surplus of the longer order on its own text only.
void DescribeComponentOrder(const kestrel::Array<int>& oldOrder, const kestrel::Array<int>& newOrder,
                            kestrel::WideString& oldText, kestrel::WideString& newText);

// Null when the branch orders of the two protocols agree; otherwise a new item of kind 10 (ids -1,
// the left order old, the right order new) that nobody holds yet: the caller takes it into a Ptr.
kestrel::iProtocolDiffItem* GenerateBranchOrderChangeItem(const kestrel::Ptr<kestrel::iProtocolInfo>& left,
                                                          const kestrel::Ptr<kestrel::iProtocolInfo>& right);

}  // namespace ProtocolDiffUtilities
