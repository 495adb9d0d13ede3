// The refusal dialog's message: why a move or a delete of a database item did not happen.
#pragma once

#include "kestrel/BaseString.h"

struct ComponentDefStruct;

namespace OpFailureText {

constexpr const char16_t* Caption = u"Operation Information";
constexpr const char16_t* OkToAllText = u"OK to &All";
constexpr const char16_t* OkText = u"&OK";
constexpr const char16_t* HelpText = u"&Help";
constexpr const char16_t* MoveHelpTopic = u"user\\ui\\exp\\move.htm";

// The operation is a delete (A-Z folded); any other is a move.
bool IsDelete(const kestrel::WideString& operation);
// The opening (kind, name, verb) and the reason's sentence. Reasons of private versions name
// their owner; reasons outside 0-9 the user logged on to the item's server.
kestrel::WideString Message(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item);

}  // namespace OpFailureText
