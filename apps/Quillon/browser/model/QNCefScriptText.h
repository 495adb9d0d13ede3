// The script texts with which the browser client calls a global function of its page.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

// "window." + the function's name, then "()" without arguments (no semicolon), "('arg');" with one,
// "('a', 'b');" with a list ("();" for an empty one). The name and every argument are encoded for
// a script string (backslash, quotes, line ends, tab; "</" and the line separators too), so that no
// argument can end its literal.
kestrel::WideString BuildPageFunctionCall(const kestrel::WideString& function);
kestrel::WideString BuildPageFunctionCall(const kestrel::WideString& function, const kestrel::WideString& argument);
kestrel::WideString BuildPageFunctionCall(const kestrel::WideString& function,
                                          const std::vector<kestrel::WideString>& arguments);

// An address as the client traces it: the value of its session parameter ("$session=") shows as
// "****", never in the clear.
kestrel::WideString MaskSessionInUrl(const kestrel::WideString& url);
