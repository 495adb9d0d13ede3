// kestrel::NodeReferenceSet and kestrel::PropertyReferenceSet: ordered sets of counted references
// to nodes and to properties, as node queries fill them.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ReferenceSet.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/AllocBase.h"

namespace kestrel {

// Each set is counted in its class's leak detector for as long as it lives.
class NodeReferenceSet : public ReferenceSetImpl<iNode> {
public:
    // Named "NodeReferenceSet".
    static LeakDetector& m_leakDetector();

    NodeReferenceSet();
    NodeReferenceSet(const NodeReferenceSet& other);
    explicit NodeReferenceSet(const Array<iNode*>& elements);
    ~NodeReferenceSet() override;
    NodeReferenceSet& operator=(const NodeReferenceSet& other) = default;
    using ReferenceSetImpl::operator=;

    // "{a : 1,b}": each node's name and, unless its value is the null value, " : " and the value's
    // text; the empty text for an empty set.
    void dump(WideString& text) const override;
};

class PropertyReferenceSet : public ReferenceSetImpl<iProperty> {
public:
    // Named "PropertyReferenceSet".
    static LeakDetector& m_leakDetector();

    PropertyReferenceSet();
    PropertyReferenceSet(const PropertyReferenceSet& other);
    explicit PropertyReferenceSet(const Array<iProperty*>& elements);
    ~PropertyReferenceSet() override;
    PropertyReferenceSet& operator=(const PropertyReferenceSet& other) = default;
    using ReferenceSetImpl::operator=;

    // As NodeReferenceSet's, over the properties' names and values.
    void dump(WideString& text) const override;
};

}  // namespace kestrel
