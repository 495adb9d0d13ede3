// SQLParser: the SQL query designer's parser of one data source.
#pragma once

#include "kestrel/BaseString.h"

// Made empty for a data source. So far it carries only the identity (domain "\" user) of the
// connection it was made for, which the application's parser cache compares; the query designer
// gives it its grammar.
class SQLParser {
public:
    const kestrel::WideString& GetIdentity() const { return m_identity; }
    void SetIdentity(const kestrel::WideString& identity) { m_identity = identity; }

private:
    kestrel::WideString m_identity;
};
