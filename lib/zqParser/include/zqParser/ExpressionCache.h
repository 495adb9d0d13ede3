// CExpressionCache: the parsed scripts of a list of script texts, parsed again only when the list
// changes.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionList.h"

namespace kestrel {
struct iContext;
}

// The parse step of the cache: one script text, parsed in the context given (null allowed), with
// no function-name list and no property-use map. The parser facade installs its own when its
// library loads.
using zqCacheParseFunction = kestrel::Ptr<zqExpressionListImp> (*)(const kestrel::WideString& text,
                                                                    kestrel::iContext* context);

// Either every text is parsed and checked, or the cache is left empty: a list that failed is not
// kept, so the same texts given again are parsed again and fail again with their own message,
// and no parsed script of an older list is handed out for a newer one. Copies share the parsed
// scripts. One cache is used by one thread at a time.
class CExpressionCache {
public:
    CExpressionCache() = default;
    CExpressionCache(const CExpressionCache& other) = default;
    CExpressionCache& operator=(const CExpressionCache& other) = default;
    ~CExpressionCache() = default;

    // Nothing happens when the texts equal the stored ones, position by position (a null text
    // equals an empty one); the context is not compared. Otherwise each text is parsed in order
    // and every statement of it but the last must have an effect; the first failure empties the
    // cache and passes on.
    void SetValues(kestrel::iContext* context, const kestrel::Array<kestrel::WideString>& texts);
    // Beyond the end: kestrel::InvalidIndexException (index, number of scripts - 1).
    kestrel::Ptr<zqExpressionListImp> GetExpressionAt(std::uint32_t index) const;
    std::uint32_t GetNumberOfExpressions() const { return m_expressions.getSize(); }
    void Clear();

    // Installs the parse step, answering the one it replaces. Without one, SetValues fails with
    // "No KestrelScript parser is available".
    static zqCacheParseFunction SetParseFunction(zqCacheParseFunction parse);

private:
    bool holds(const kestrel::Array<kestrel::WideString>& texts) const;

    kestrel::Array<kestrel::WideString> m_texts;
    kestrel::Array<kestrel::Ptr<zqExpressionListImp>> m_expressions;
};
