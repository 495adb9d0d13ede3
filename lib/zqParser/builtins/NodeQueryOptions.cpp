// The options, preparation and start node of the node queries.
#include "NodeQueryOptions.h"

#include "BuiltInNodes.h"
#include "NodeSupport.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Value.h"
#include "kestrel/iNode.h"
#include "kestrelCore/Exception.h"

using kestrel::ExpressionContext;
using kestrel::iNode;
using kestrel::WideString;

zqNodeQueryOptions::zqNodeQueryOptions(const zqRefCount<zqBasicExpressionListImp>& arguments, Kind expected)
    : m_node(zqTakeArgument(arguments, 1)),
      m_queryArgument(zqTakeArgument(arguments, 2)),
      m_optionsArgument(zqTakeOptionalArgument(arguments, 3)),
      m_queryIsConstant(m_queryArgument->IsLiteral()),
      m_optionsIsConstant(m_optionsArgument != nullptr && m_optionsArgument->IsLiteral()),
      m_expected(expected) {}

void zqNodeQueryOptions::ReadOptions(const kestrel::Value& options) {
    m_includeStart = false;
    m_pathEngine = false;
    if (options.getClassTag() == kestrel::BooleanValue::Tag()) {
        m_includeStart = options.getBoolean();
        return;
    }
    WideString text;
    options.getString(text);
    if (text.equalsNoCase(u"True") || text.equalsNoCase(u"False")) {
        m_includeStart = text.equalsNoCase(u"True");
        return;
    }
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        const char16_t option = text.c_str()[i];
        if (option == u'i') {
            m_includeStart = true;
        } else if (option == u'f' || option == u's') {
            m_pathEngine = true;
        } else {
            throw kestrel::Exception(u"Illegal option to NodeQuery: %c", option);
        }
    }
}

void zqNodeQueryOptions::readQuery(ExpressionContext& context) {
    m_queryText = m_queryArgument->AsString(context);
    m_rawQuery = m_queryText;
    if (m_expected == AttributeQuery) {
        XMLQuery::makeIntoAttributeQuery(m_queryText);
        XMLQuery::makeIntoAttributeQuery(m_rawQuery);
    }
    if (!m_includeStart) {
        WideString prefixed(u"/*");
        prefixed += m_queryText;
        m_queryText = prefixed;
    }
}

void zqNodeQueryOptions::Prepare(ExpressionContext& context) {
    if (m_optionsArgument != nullptr && (m_firstTime || !m_optionsIsConstant)) {
        ReadOptions(m_optionsArgument->AsValue(context));
    }
    if (m_firstTime || !m_queryIsConstant) {
        readQuery(context);
    }
    m_firstTime = false;
    if (!m_pathEngine || zqNodeNamesMatch(m_queryText.c_str(), m_lastQuery.c_str())) {
        return;
    }
    m_query.setQuery(m_queryText.isNull() ? u"" : m_queryText.c_str(), u"/", u"@", true);
    const bool attribute = m_query.getQueryType() == XMLQuery::QueryTypeAttribute;
    if (attribute != (m_expected == AttributeQuery)) {
        if (m_expected == AttributeQuery) {
            throw kestrel::Exception(u"Found an element query when expecting a attribute query: %ls",
                                     m_queryText.c_str());
        }
        throw kestrel::Exception(u"Found an attribute query when expecting a element query: %ls", m_queryText.c_str());
    }
    m_lastQuery = m_queryText;
}

iNode* zqNodeQueryOptions::FindStartNode(ExpressionContext& context) {
    m_found = zqNodeArgument(*m_node, context, false);
    if (!lifting()) {
        return m_found.get();
    }
    if (m_liftRoot.get() == nullptr) {
        m_liftRoot = zqMakeNodeOfClass(kestrel::kBaseNodeClassTag);
        m_placeholder = zqMakeNodeOfClass(kestrel::kBaseNodeClassTag);
    }
    m_liftParent = m_found->findParent();
    if (m_liftParent.get() != nullptr) {
        m_liftParent->replaceChild(m_placeholder.get(), m_found.get());
    }
    m_lifted = true;
    m_liftRoot->appendChild(m_found.get());
    return m_liftRoot.get();
}

void zqNodeQueryOptions::Release() {
    if (m_lifted) {
        m_lifted = false;
        m_liftRoot->clear();
        if (m_liftParent.get() != nullptr) {
            m_liftParent->replaceChild(m_found.get(), m_placeholder.get());
        }
    }
    m_liftParent = nullptr;
    m_found = nullptr;
}

void zqNodeQueryOptions::Reset() {
    zqResetArgument(m_node);
    zqResetArgument(m_queryArgument);
    zqResetArgument(m_optionsArgument);
}

void zqNodeQueryOptions::ResetCalculated() {
    zqResetCalculatedArgument(m_node);
    zqResetCalculatedArgument(m_queryArgument);
    zqResetCalculatedArgument(m_optionsArgument);
}
