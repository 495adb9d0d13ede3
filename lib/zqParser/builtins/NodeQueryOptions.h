// zqNodeQueryOptions: the query state of NodeQuery and NodePropertyQuery: their options, the query
// prepared for one of the two engines, and the start node, lifted out of its tree while a query
// runs on it and put back afterwards.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"
#include "zqbaseclient/XmlQuery.h"

namespace kestrel {
class ExpressionContext;
class Value;
struct iNode;
}  // namespace kestrel

// Options, read from the third argument: a truth value sets includeStart; the texts "True" and
// "False" (A-Z folded) set it too; any other text is read letter by letter, "i" setting
// includeStart and "f" or "s" the path engine, and any other character fails with "Illegal option
// to NodeQuery: <c>". Both flags start false at every reading.
//
// Literal query and option arguments are read at the first preparation only, and the path engine is
// given a query text again only when it differs from the last one given.
class zqNodeQueryOptions {
public:
    enum Kind : std::int32_t { ElementQuery = 0, AttributeQuery = 1 };

    // Binds the node (1), query (2) and optional options (3) arguments of the call.
    zqNodeQueryOptions(const zqRefCount<zqBasicExpressionListImp>& arguments, Kind expected);
    zqNodeQueryOptions(const zqNodeQueryOptions&) = delete;
    zqNodeQueryOptions& operator=(const zqNodeQueryOptions&) = delete;

    void ReadOptions(const kestrel::Value& options);
    // Reads what needs reading and prepares the query. "Found an element query when expecting a
    // attribute query: <text>" (or the reverse) when the path engine reads the query as the other
    // kind.
    void Prepare(kestrel::ExpressionContext& context);
    // The node to run the query from, held until Release: the node argument (the null reference
    // refused), or, with includeStart on the node's own engine, a root above the node, lifted there
    // from its place.
    kestrel::iNode* FindStartNode(kestrel::ExpressionContext& context);
    // Puts a lifted node back in its place among its siblings and lets it go; also after a failure.
    void Release();

    void Reset();
    void ResetCalculated();

    bool PathEngine() const { return m_pathEngine; }
    bool IncludeStart() const { return m_includeStart; }
    XMLQuery& PathQuery() { return m_query; }
    const kestrel::WideString& RawQuery() const { return m_rawQuery; }
    const kestrel::WideString& QueryText() const { return m_queryText; }

private:
    void readQuery(kestrel::ExpressionContext& context);
    bool lifting() const { return m_includeStart && !m_pathEngine; }

    zqRefCount<zqValueExprImp> m_node;
    zqRefCount<zqValueExprImp> m_queryArgument;
    zqRefCount<zqValueExprImp> m_optionsArgument;
    bool m_includeStart = false;
    bool m_pathEngine = false;
    bool m_firstTime = true;
    bool m_queryIsConstant;
    bool m_optionsIsConstant;
    kestrel::WideString m_lastQuery;
    kestrel::WideString m_queryText;
    kestrel::WideString m_rawQuery;
    XMLQuery m_query;
    Kind m_expected;
    kestrel::Ptr<kestrel::iNode> m_found;
    kestrel::Ptr<kestrel::iNode> m_liftRoot;
    kestrel::Ptr<kestrel::iNode> m_placeholder;
    kestrel::Ptr<kestrel::iNode> m_liftParent;
    bool m_lifted = false;
};
