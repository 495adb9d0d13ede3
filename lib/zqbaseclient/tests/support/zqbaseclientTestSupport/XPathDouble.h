// A stand-in for the XPath engine in tests: node-set queries over simple location paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/iNode.h"
#include "kestrel/iXML.h"

namespace zqtest {

// Answers node-set queries made of steps separated by "/": a name, "*", "." or "..", with "//"
// for the descendants of the step before, absolute from the document node (the root given to
// Init, whose children are the document's top elements) or relative to the context node. Option
// bit 1 compares names with A-Z folded, as the engine lower-cases names and query alike. A query with
// a function call is no node set and answers false, as does every other query kind.
// It declares itself under the engine's tag.
class XPathDouble final : public kestrel::iXPathParser {
    KESTREL_CLASS(XPathDouble, kestrel::kNoPool)

    void Init(const kestrel::iNode* root) override { m_root = root; }
    bool Query(const char16_t* query, const kestrel::iNode* context, std::uint32_t options,
               kestrel::NodeReferenceSet& result) override {
        if (std::u16string(query).find(u'(') != std::u16string::npos) {
            return false;
        }
        for (const kestrel::iNode* node : select(query, context, (options & 1) != 0)) {
            result.add(const_cast<kestrel::iNode*>(node));
        }
        return true;
    }
    bool Query(const char16_t*, const kestrel::iNode*, std::uint32_t, bool&) override { return false; }
    bool Query(const char16_t*, const kestrel::iNode*, std::uint32_t, int&) override { return false; }
    bool Query(const char16_t*, const kestrel::iNode*, std::uint32_t, kestrel::PropertyReferenceSet&) override {
        return false;
    }
    bool Query(const char16_t*, const kestrel::iNode*, std::uint32_t, kestrel::WideString&) override { return false; }

    void AddNamespaceDeclaration(const kestrel::Array<kestrel::WideString>&,
                                 const kestrel::Array<kestrel::WideString>&) override {}
    const kestrel::NarrowString& GetNodeName(const kestrel::iNode*) override { return m_none; }
    const kestrel::NarrowString& GetNodeNameURI(const kestrel::iNode*) override { return m_none; }
    const kestrel::NarrowString& GetNodeNameLocal(const kestrel::iNode*) override { return m_none; }
    const kestrel::NarrowString& GetNodeValueAsString(const kestrel::iNode*) override { return m_none; }
    cqnNodeQueryData* GetSibling(const kestrel::iNode*, bool) override { return nullptr; }
    cqnNodeQueryData* GetAttributeAt(const kestrel::iNode*, std::uint32_t) override { return nullptr; }
    cqnNodeQueryData* GetNamespaceAt(const kestrel::iNode*, std::uint32_t) override { return nullptr; }
    const kestrel::NarrowString& GetAttrNsName(cqnNodeQueryData*) override { return m_none; }
    const kestrel::NarrowString& GetAttrNsValueAsString(cqnNodeQueryData*) override { return m_none; }
    int GetNamespaceCount(const kestrel::iNode*) override { return 0; }
    cqnNodeQueryData* GetNodeChildAt(const kestrel::iNode*, std::uint32_t) override { return nullptr; }
    cqnNodeQueryData* GetOwnerDocument() override { return nullptr; }
    cqnNodeQueryData* RetrieveDocument() override { return nullptr; }
    cqnNodeQueryData* GetQueryDataStruct(const kestrel::iNode*) override { return nullptr; }
    bool RunQuery(const char16_t*, std::uint32_t, const kestrel::iNode*) override { return false; }

private:
    using Nodes = std::vector<const kestrel::iNode*>;

    static std::u16string folded(std::u16string text) {
        for (char16_t& c : text) {
            c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
        }
        return text;
    }
    static void add(Nodes& nodes, const kestrel::iNode* node) {
        for (const kestrel::iNode* held : nodes) {
            if (held == node) {
                return;
            }
        }
        nodes.push_back(node);
    }
    static void addBelow(const kestrel::iNode* node, Nodes& nodes) {
        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
            add(nodes, node->getChildAt(i));
            addBelow(node->getChildAt(i), nodes);
        }
    }

    Nodes select(const std::u16string& path, const kestrel::iNode* context, bool fold) const {
        const bool absolute = !path.empty() && path[0] == u'/';
        Nodes current{absolute ? m_root : context};
        bool descendants = false;
        std::size_t start = absolute ? 1 : 0;
        while (start <= path.size()) {
            std::size_t end = path.find(u'/', start);
            end = end == std::u16string::npos ? path.size() : end;
            const std::u16string step = path.substr(start, end - start);
            start = end + 1;
            if (step.empty()) {
                descendants = true;
                continue;
            }
            Nodes next;
            for (const kestrel::iNode* node : current) {
                if (step == u".") {
                    add(next, node);
                } else if (step == u"..") {
                    if (node != m_root && node->findParent() != nullptr) {
                        add(next, node->findParent());
                    }
                } else {
                    Nodes candidates;
                    if (descendants) {
                        addBelow(node, candidates);
                    } else {
                        for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
                            candidates.push_back(node->getChildAt(i));
                        }
                    }
                    for (const kestrel::iNode* candidate : candidates) {
                        const std::u16string name(candidate->getName() != nullptr ? candidate->getName() : u"");
                        if (step == u"*" || (fold ? folded(name) == folded(step) : name == step)) {
                            add(next, candidate);
                        }
                    }
                }
            }
            current = next;
            descendants = false;
        }
        return current;
    }

    const kestrel::iNode* m_root = nullptr;
    kestrel::NarrowString m_none;
};

// Binds the double to the engine's class tag for the life of the object.
using ScopedXPathDouble = kestrel::ClassImp<XPathDouble>;

}  // namespace zqtest
