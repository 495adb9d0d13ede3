// SQLParserCache: the SQL parsers of the data sources, kept per key and identity.
#include "shell/model/SQLParserCache.h"

#include "sqldesigner/model/SQLParser.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr const char16_t* kClass = u"CWyvNetApp";

std::u16string text(const kestrel::WideString& value) { return value.c_str() != nullptr ? value.c_str() : u""; }

}  // namespace

SQLParserCache::SQLParserCache() = default;
SQLParserCache::~SQLParserCache() = default;

SQLParser& SQLParserCache::Get(const kestrel::WideString& identity, const kestrel::WideString& first,
                               const kestrel::WideString& second, const kestrel::WideString& third,
                               const kestrel::WideString& fourth) {
    return kestrel::guarded(kClass, u"GetSQLParser", [&]() -> SQLParser& {
        // The texts are kept apart in the key: joined as they stand, "ab" + "c" and "a" + "bc"
        // would be one data source and share a parser.
        const std::u16string key = text(first) + u'\n' + text(second) + u'\n' + text(third) + u"." + text(fourth);
        std::unique_ptr<SQLParser>& kept = m_parsers[key];
        if (kept != nullptr && text(kept->GetIdentity()) == text(identity)) {
            return *kept;
        }
        auto made = std::make_unique<SQLParser>();
        made->SetIdentity(identity);
        kept = std::move(made);
        return *kept;
    });
}

void SQLParserCache::Clear() { m_parsers.clear(); }
