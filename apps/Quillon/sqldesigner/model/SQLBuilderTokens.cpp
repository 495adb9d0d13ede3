// Token resolution of the SQL designer's statements.
#include "sqldesigner/model/SQLBuilderTokens.h"

#include <string>

#include "kestrel/Constants.h"

namespace sqltokens {

namespace {

// The pointer reaches into the text's own buffer, so it holds only while that text lives
// unchanged. The fallback to u"" matters because building a std::u16string from a null pointer is
// undefined.
const char16_t* tokenUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// A known name counts as resolved even when its global is empty: the token then becomes empty
// text. An unknown name leaves the value as it was.
bool globalToken(const kestrel::WideString& name, const GlobalTokens& globals, kestrel::WideString& value) {
    if (name.equalsNoCase(VLT_VeltraneRoot)) {
        value = tokenUnits(globals.root);
    } else if (name.equalsNoCase(VLT_UserName)) {
        value = tokenUnits(globals.userName);
    } else if (name.equalsNoCase(VLT_UserDirectory)) {
        value = tokenUnits(globals.userDirectory);
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool SanitizeText(kestrel::WideString& text, kestrel::Array<kestrel::WideString>& unresolved,
                  const iSQLTokenScope* scope, const GlobalTokens& globals, int depth) {
    if (text.isEmpty()) {
        return true;
    }
    const std::u16string start(VLT_GlobalStartToken);
    const std::u16string end(VLT_GlobalEndToken);
    std::u16string units(tokenUnits(text));
    bool resolved = true;
    std::size_t position = 0;
    for (;;) {
        const std::size_t open = units.find(start, position);
        if (open == std::u16string::npos) {
            break;
        }
        const std::size_t close = units.find(end, open + start.size());
        // An unclosed start token is stepped over, not reported, and does not turn the result
        // false.
        if (close == std::u16string::npos) {
            position = open + start.size();
            continue;
        }
        const kestrel::WideString name(units.substr(open + start.size(), close - open - start.size()).c_str());
        kestrel::WideString value;
        // The order gives parameters precedence, so a parameter called like a global token hides
        // it at whatever level it is found.
        if (!SeekPromotedToken(scope, name, value, unresolved, globals, depth + 1) &&
            !globalToken(name, globals, value)) {
            unresolved.add(name);
            resolved = false;
            // Moving on to the closing token leaves this one in the text and keeps the loop from
            // finding it again forever.
            position = close;
            continue;
        }
        const std::u16string token = units.substr(open, close + end.size() - open);
        const std::u16string replacement(tokenUnits(value));
        // All equal tokens are replaced at once: with a = "xy", "$(a)-$(a)" becomes "xy-$(a)", the
        // search goes on at 2, and the result is "xy-xy". Starting behind each replacement stops a
        // value that holds its own token from being expanded endlessly.
        for (std::size_t at = units.find(token); at != std::u16string::npos;
             at = units.find(token, at + replacement.size())) {
            units.replace(at, token.size(), replacement);
        }
        position = open + replacement.size();
    }
    text = units.c_str();
    return resolved;
}

bool SeekPromotedToken(const iSQLTokenScope* scope, const kestrel::WideString& name, kestrel::WideString& value,
                       kestrel::Array<kestrel::WideString>& unresolved, const GlobalTokens& globals, int depth) {
    value = u"";
    // Each nesting of a value within a value adds two to the depth, one here and one in
    // SanitizeText. Counted from 0, lookups run at 1, 3, 5 and so on, so 49 passes and 51 fails.
    if (depth > kMaximumDepth || scope == nullptr) {
        return false;
    }
    const std::unique_ptr<iSQLTokenScope> enclosing = scope->Enclosing();
    if (scope->FindParameterText(name, value)) {
        if (value.find(VLT_GlobalStartToken) == kestrel::WideString::npos) {
            return true;
        }
        // A parameter's value is read in the terms of the level outside: "$(db).x" on the inner
        // level with db = "main" on the outer gives "main.x". Looking outward also keeps a
        // parameter whose value names itself from finding itself again.
        if (enclosing != nullptr && SanitizeText(value, unresolved, enclosing.get(), globals, depth + 1)) {
            return true;
        }
    }
    // SanitizeText may have left a partly resolved text here, which must not remain when no outer
    // level follows.
    value = u"";
    return enclosing != nullptr && SeekPromotedToken(enclosing.get(), name, value, unresolved, globals, depth);
}

kestrel::WideString UnresolvedTokensMessage(const kestrel::Array<kestrel::WideString>& unresolved,
                                            const kestrel::WideString& kind) {
    kestrel::WideString message(u"The query is not runnable because the ");
    message += tokenUnits(kind);
    message += u" text contains token(s) that\r\ncan not be resolved in the design environment:\r\n";
    for (std::uint32_t i = 0; i < unresolved.getSize(); ++i) {
        if (i != 0) {
            message += u",\r\n";
        }
        message += VLT_GlobalStartToken;
        message += tokenUnits(unresolved[i]);
        message += VLT_GlobalEndToken;
    }
    return message;
}

}  // namespace sqltokens
