// The node and property reference sets: their leak detectors and their text form.
#include "kestrel/ReferenceSets.h"

#include "kestrel/NullValue.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel {

// ---- NodeReferenceSet

LeakDetector& NodeReferenceSet::m_leakDetector() {
    static LeakDetector detector(u"NodeReferenceSet");
    return detector;
}

NodeReferenceSet::NodeReferenceSet() { m_leakDetector().Add(this, "NodeReferenceSet"); }

NodeReferenceSet::NodeReferenceSet(const NodeReferenceSet& other) : ReferenceSetImpl(other) {
    m_leakDetector().Add(this, "NodeReferenceSet");
}

NodeReferenceSet::NodeReferenceSet(const Array<iNode*>& elements) : ReferenceSetImpl(elements) {
    m_leakDetector().Add(this, "NodeReferenceSet");
}

NodeReferenceSet::~NodeReferenceSet() { m_leakDetector().Sub(this); }

void NodeReferenceSet::dump(WideString& text) const {
    guarded(u"NodeReferenceSet", u"dump", [&] { dumpElements<NullValue>(text); });
}

// ---- PropertyReferenceSet

LeakDetector& PropertyReferenceSet::m_leakDetector() {
    static LeakDetector detector(u"PropertyReferenceSet");
    return detector;
}

PropertyReferenceSet::PropertyReferenceSet() { m_leakDetector().Add(this, "PropertyReferenceSet"); }

PropertyReferenceSet::PropertyReferenceSet(const PropertyReferenceSet& other) : ReferenceSetImpl(other) {
    m_leakDetector().Add(this, "PropertyReferenceSet");
}

PropertyReferenceSet::PropertyReferenceSet(const Array<iProperty*>& elements) : ReferenceSetImpl(elements) {
    m_leakDetector().Add(this, "PropertyReferenceSet");
}

PropertyReferenceSet::~PropertyReferenceSet() { m_leakDetector().Sub(this); }

void PropertyReferenceSet::dump(WideString& text) const {
    guarded(u"PropertyReferenceSet", u"dump", [&] { dumpElements<NullValue>(text); });
}

}  // namespace kestrel
