// ifaceports: the ports of the "Ports and Icon" page: the stored type lists, the names shown, the
// choices offered and the texts of the page.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace ifaceports {

using Texts = kestrel::Array<kestrel::WideString>;

enum Port : int { kInput = 0, kPass = 1, kFail = 2 };

// A stored type list ("a,b", the list form, quoted where needed) as names, untrimmed, with "Generic
// Data" shown as "Generic" (A to Z folded).
Texts SplitTypes(const kestrel::WideString& stored);
// The names as stored; "None" for none.
kestrel::WideString JoinTypes(const Texts& types);
// An inactive port shows no types whatever was stored.
Texts ShownTypes(const Texts& stored, bool active);
// "Generic" and then the data record types in their order.
Texts TypeChoices(const Texts& recordTypes);

// The data type dialog's title ("Input Data Types"), the group's caption (" Input Port ", " Output
// Port Pass ", " Output Port Fail ") and the refusal to clear a port with links.
const char16_t* DialogTitle(int port);
const char16_t* GroupCaption(int port);
kestrel::WideString LinkedPortMessage(int port);
const char16_t* PagePrompt();

}  // namespace ifaceports
