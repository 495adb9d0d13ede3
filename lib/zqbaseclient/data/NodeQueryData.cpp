// cqnNodeQueryData: the XPath engine's record of one node, attribute, text or document.
#include "zqbaseclient/NodeQueryData.h"

// Carries a parser, a node, a node type and an attribute index as four independent values. Each
// getter returns what the constructor or the matching setter stored last, and nothing is checked
// or adjusted. Setting a new node leaves the type and the index as they were, so a caller that
// reuses a record must set those too.
cqnNodeQueryData::cqnNodeQueryData() = default;

cqnNodeQueryData::cqnNodeQueryData(kestrel::iXPathParser* parser, const kestrel::iNode* node, NodeType type,
                                   std::int32_t attributesIndex)
    : m_parser(parser), m_node(node), m_type(type), m_attributesIndex(attributesIndex) {}

cqnNodeQueryData::~cqnNodeQueryData() = default;

cqnNodeQueryData::NodeType cqnNodeQueryData::getNodeType() const { return m_type; }

void cqnNodeQueryData::setNodeType(NodeType type) { m_type = type; }

const kestrel::iNode* cqnNodeQueryData::getNode() const { return m_node; }

void cqnNodeQueryData::setNode(const kestrel::iNode* node) { m_node = node; }

kestrel::iXPathParser* cqnNodeQueryData::getXPathParser() const { return m_parser; }

void cqnNodeQueryData::setXPathParser(kestrel::iXPathParser* parser) { m_parser = parser; }

std::int32_t cqnNodeQueryData::getAttributesIndex() const { return m_attributesIndex; }

void cqnNodeQueryData::setAttributesIndex(std::int32_t index) { m_attributesIndex = index; }
