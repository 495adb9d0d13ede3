// SQLParserCache: the application's SQL parsers, one per data source, made again for another user.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "kestrel/BaseString.h"

class SQLParser;

// The key of a data source is its four texts of the SQL designer, each kept apart; a parser serves
// only the identity (domain "\" user) it was made for. UI thread.
class SQLParserCache {
public:
    SQLParserCache();
    ~SQLParserCache();
    SQLParserCache(const SQLParserCache&) = delete;
    SQLParserCache& operator=(const SQLParserCache&) = delete;

    // The cached parser of the data source when it was made for this identity (exact
    // comparison); else a new one, which replaces (and destroys) the one kept under the key.
    SQLParser& Get(const kestrel::WideString& identity, const kestrel::WideString& first,
                   const kestrel::WideString& second, const kestrel::WideString& third,
                   const kestrel::WideString& fourth);
    // Destroys every parser.
    void Clear();
    std::size_t GetCount() const { return m_parsers.size(); }

private:
    std::map<std::u16string, std::unique_ptr<SQLParser>> m_parsers;
};
