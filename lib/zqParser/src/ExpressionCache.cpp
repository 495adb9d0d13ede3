// The expression cache of a parameter's script values.
#include "zqParser/ExpressionCache.h"

#include <atomic>
#include <utility>

#include "kestrel/OnFailure.h"
#include "kestrelCore/Exception.h"

using kestrel::Array;
using kestrel::WideString;

namespace {

// Keeps the parsed scripts of a list of texts and parses again when the texts differ. SetValues
// compares the incoming texts with the kept ones, sends them through one installed parse function
// shared by all caches, and replaces texts and scripts together, so that script i belongs to text
// i for GetExpressionAt. The function sits in a static made on first use, so it can be installed
// while other files' statics are still being set up.
std::atomic<zqCacheParseFunction>& parseFunction() {
    static std::atomic<zqCacheParseFunction> installed{nullptr};
    return installed;
}

}  // namespace

zqCacheParseFunction CExpressionCache::SetParseFunction(zqCacheParseFunction parse) {
    return parseFunction().exchange(parse);
}

bool CExpressionCache::holds(const Array<WideString>& texts) const {
    if (texts.getSize() != m_texts.getSize()) {
        return false;
    }
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        if (!(texts[i] == m_texts[i])) {
            return false;
        }
    }
    return true;
}

void CExpressionCache::SetValues(kestrel::iContext* context, const Array<WideString>& texts) {
    // Only the texts are compared, not the context. After Clear an empty list counts as held and
    // needs no parser.
    if (holds(texts)) {
        return;
    }
    const zqCacheParseFunction parse = parseFunction().load();
    kestrel::OnFailure clear([this] { Clear(); });
    if (parse == nullptr) {
        throw kestrel::Exception(u"No KestrelScript parser is available");
    }
    Array<kestrel::Ptr<zqExpressionListImp>> parsed;
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        kestrel::Ptr<zqExpressionListImp> script = parse(texts[i], context);
        if (script.get() == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        // The last statement is excused because its value is the script's result: of three
        // statements, the first two are checked.
        script->doesSomethingCheck(false);
        parsed.add(script);
    }
    Array<WideString> copy(texts);
    m_expressions = std::move(parsed);
    m_texts = std::move(copy);
}

kestrel::Ptr<zqExpressionListImp> CExpressionCache::GetExpressionAt(std::uint32_t index) const {
    if (index >= m_expressions.getSize()) {
        // The failure names the last valid index, which is -1 for an empty cache.
        throw kestrel::InvalidIndexException(static_cast<int>(index), static_cast<int>(m_expressions.getSize()) - 1);
    }
    return m_expressions[index];
}

void CExpressionCache::Clear() {
    m_texts.resize(0);
    m_expressions.resize(0);
}
