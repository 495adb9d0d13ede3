// The tokens of an SQL text ("$(" name ")") resolved before the designer sends it: first the
// parameters of the protocol that holds the component and of the protocols around it, then the
// global tokens. Qt-free.
#pragma once

#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// One protocol level as the token resolution walks it.
class iSQLTokenScope {
public:
    virtual ~iSQLTokenScope() = default;
    // The value, as text, of the protocol's parameter of that name; false when it has none.
    virtual bool FindParameterText(const kestrel::WideString& name, kestrel::WideString& value) const = 0;
    // The level that stands for this protocol in its enclosing protocol; none for a top-level one.
    virtual std::unique_ptr<iSQLTokenScope> Enclosing() const = 0;
};

namespace sqltokens {

inline constexpr int kMaximumDepth = 50;

// The global tokens' values ("VeltraneRoot", "UserName", "UserDir").
struct GlobalTokens {
    kestrel::WideString root;
    kestrel::WideString userName;
    kestrel::WideString userDirectory;
};

// Resolves the tokens of the text in place; an unresolved name is appended to the list and stays
// in the text. A "$(" without a ")" after it is left alone. True when every token was resolved.
bool SanitizeText(kestrel::WideString& text, kestrel::Array<kestrel::WideString>& unresolved,
                  const iSQLTokenScope* scope, const GlobalTokens& globals, int depth = 0);
// The name's value from the scope's parameters, their own tokens resolved one level out, else from
// the enclosing levels; false past the depth limit or when no level has it.
bool SeekPromotedToken(const iSQLTokenScope* scope, const kestrel::WideString& name, kestrel::WideString& value,
                       kestrel::Array<kestrel::WideString>& unresolved, const GlobalTokens& globals, int depth);
// The message that names every unresolved token, once per listing.
kestrel::WideString UnresolvedTokensMessage(const kestrel::Array<kestrel::WideString>& unresolved,
                                            const kestrel::WideString& kind);

}  // namespace sqltokens
