// cqnNodeQueryData: one node of a data tree as the XPath engine sees it.
#pragma once

#include <cstdint>

namespace kestrel {
struct iNode;
struct iXPathParser;
}  // namespace kestrel

// The node, the engine's parser, the kind of node and, for an attribute, the index of the property
// it stands for. It owns and counts nothing.
class cqnNodeQueryData {
public:
    // The node types of the engine's document interface.
    enum NodeType : std::int32_t { ElementNode = 1, AttributeNode = 2, TextNode = 3, DocumentNode = 9 };

    // Parser and node null, an element, attributes index -1.
    cqnNodeQueryData();
    cqnNodeQueryData(kestrel::iXPathParser* parser, const kestrel::iNode* node, NodeType type,
                     std::int32_t attributesIndex);
    cqnNodeQueryData(const cqnNodeQueryData& other) = default;
    cqnNodeQueryData& operator=(const cqnNodeQueryData& other) = default;
    virtual ~cqnNodeQueryData();

    virtual NodeType getNodeType() const;
    virtual void setNodeType(NodeType type);
    virtual const kestrel::iNode* getNode() const;
    virtual void setNode(const kestrel::iNode* node);
    virtual kestrel::iXPathParser* getXPathParser() const;
    virtual void setXPathParser(kestrel::iXPathParser* parser);
    virtual std::int32_t getAttributesIndex() const;
    virtual void setAttributesIndex(std::int32_t index);

private:
    kestrel::iXPathParser* m_parser = nullptr;
    const kestrel::iNode* m_node = nullptr;
    NodeType m_type = ElementNode;
    std::int32_t m_attributesIndex = -1;
};
