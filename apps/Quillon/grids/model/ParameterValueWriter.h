// The one write path of a parameter value in the parameter grids (SetPropertyValue): the undo step,
// the location completion, the stored value, the node's indicators and the refresh that follows.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CPropertyGridCore;
class iGridNode;
namespace kestrel {
class Value;
struct iProperty;
}  // namespace kestrel

namespace paramwrite {

using Texts = kestrel::Array<kestrel::WideString>;

// Which node indicator a parameter drives, and the badge it gets.
enum class Indicator : std::int32_t { None = 0, Loop = 1, Parallel = 2, GeneralError = 3, DataTypeError = 4 };
struct IndicatorCall {
    Indicator indicator = Indicator::None;
    int badge = 0;
};

// The indicator of the parameter name for its new value (A-Z folded): "RunToCompletion" gives the
// loop badge 0, 1 or 2 by its text; "Reinitialize For Each Data" the loop badge and "Parallel
// Processing Options" the parallel badge as booleans; "OnGeneralError" and "OnDataTypeError" their
// badges, 1 for "Pass" or "Fail".
IndicatorCall DecideIndicator(const char16_t* name, const kestrel::Value& value);
void ApplyIndicator(iGridNode& node, const IndicatorCall& call);

// What the write asks of the grid's widget.
class iParameterWriteView {
public:
    virtual ~iParameterWriteView() = default;
    // The document refused the step: the rows are rebuilt, keeping selection and scroll position.
    virtual void ReloadKeepingState() = 0;
    // The row of that caption shows the text.
    virtual void ShowRowText(const char16_t* caption, const char16_t* text) = 0;
    // Every shown row gets its flags again (UpdateItemFlags).
    virtual void UpdateItemFlags() = 0;
    // Message 1924 to the parameter help pane, when the frame has one.
    virtual void ShowParameterHelp(kestrel::iProperty* property, iGridNode* node) = 0;
};

// What the grid is: whether its edits become undo steps of the node's document and whether
// node-level refreshes apply (a one-parameter grid of a dialog answers no to both).
struct WriteOptions {
    bool canUndoEdits = true;
    bool hasLinkNode = true;
};

// Whether the parameter is an implementation parameter of the node's subprotocol: only a protocol
// node with node-level refreshes asks; a user-implementation state of 1 says yes, -1 asks the
// parameter whether it is a base implementation parameter of the node's component type.
bool IsImplParam(iGridNode* node, const WriteOptions& options, kestrel::iProperty* property);

// Sets the parameter called name to the texts and answers its property; null when nothing was set:
// no such parameter, a refused undo step, or a failure (reported through the grid's UI, the undo
// step closed all the same).
kestrel::iProperty* SetPropertyValue(CPropertyGridCore& core, const WriteOptions& options, const char16_t* name,
                                     const Texts& values, bool recordUndo, iParameterWriteView& view);

}  // namespace paramwrite
