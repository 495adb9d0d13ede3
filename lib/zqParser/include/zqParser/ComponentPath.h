// The text helpers of component references: a function name with its arguments in parentheses,
// and a component path with the name after its last slash.
#pragma once

#include "kestrel/BaseString.h"

// Static helpers that component parameters and the designer share. Failures pass on with the class
// "CParameter" and the helper's name.
class CComponentPath {
public:
    // Splits at the first "(" that no "\" directly precedes: the function is the text before it and
    // the arguments the text after it, both trimmed of white space, and then one closing ")" of the
    // arguments dropped. Without such a "(" the function is the whole text, untrimmed, and the
    // arguments are empty. Each "\(" in either part becomes "(".
    static void splitComponentFunctionAndArguments(const kestrel::WideString& text, kestrel::WideString& function,
                                                   kestrel::WideString& arguments);
    // function "(" arguments ")", each "(" of the two parts escaped as "\(".
    static void unsplitComponentFunctionAndArguments(const kestrel::WideString& function,
                                                     const kestrel::WideString& arguments, kestrel::WideString& text);
    // Splits at the last "\" or "/": the path before it and the name after it. Without one the path
    // is empty and the name is the whole text. No escape is recognised.
    static void splitComponentPathAndName(const kestrel::WideString& text, kestrel::WideString& path,
                                          kestrel::WideString& name);
    // path "/" name.
    static void unsplitComponentPathAndName(const kestrel::WideString& path, const kestrel::WideString& name,
                                            kestrel::WideString& text);
};
