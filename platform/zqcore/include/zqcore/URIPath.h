// zqURIPath: texts that name something by a scheme rather than a file path.
#pragma once

class zqURIPath {
public:
    // Whether the text starts with a scheme and ":" ("job:...", "xmldb:/...", "http://..."): a
    // letter, then letters, digits, "+", "-" or ".", two characters at least, so that a drive letter
    // ("c:") is no scheme.
    static bool IsURIPathFormat(const char16_t* text);
};
