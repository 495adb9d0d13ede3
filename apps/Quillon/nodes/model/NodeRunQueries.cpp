// CNodeRunQueries, CEditingStateCache and CNodeDiffState: the rules behind a node's run-state answers.
#include "nodes/model/NodeRunQueries.h"

#include "kestrelCore/UrlCoding.h"

using kestrel::WideString;

bool CNodeRunQueries::CanRunFromHere(const NodeRunFacts& facts) {
    if (!facts.hasDocument || facts.running || facts.comparisonDocument || facts.disabled != 0 ||
        facts.stateAffected) {
        return false;
    }
    const int state = facts.checkpointState;
    return (state & 1) != 0 && (state & (4 | 8)) != 0;
}

int CNodeRunQueries::PortMask(bool hasPass, bool hasFail) {
    return (hasPass ? 2 : 0) + (hasFail ? 4 : 0);
}

void CNodeRunQueries::AppendCheckpointQuery(WideString& out, const char16_t* runtimeId, int portMask, int passCount,
                                            int failCount, const char16_t* imageTag, const char16_t* displayAttr) {
    WideString tag(imageTag != nullptr ? imageTag : u"");
    tag.trimLeft();
    tag.trimRight();
    const WideString encodedTag = kestrel::util::urlEncodeComponent(tag.c_str(), kestrel::util::UrlComponentQueryValue);
    WideString part;
    part.format(u"&compattr=%ls;%d;%d:%d;%ls", runtimeId != nullptr ? runtimeId : u"", portMask,
                passCount < 0 ? 0 : passCount, failCount < 0 ? 0 : failCount, encodedTag.c_str());
    out += part;
    out += u"&displayattr=";
    out += kestrel::util::urlEncodeComponent(displayAttr != nullptr ? displayAttr : u"",
                                             kestrel::util::UrlComponentQueryValue);
}

void CEditingStateCache::Cache(const char16_t* name, int state) {
    m_states[std::u16string(name != nullptr ? name : u"")] = state;
}

bool CEditingStateCache::Get(const char16_t* name, int& state) const {
    state = 0;
    if (name == nullptr || *name == u'\0') {
        return false;
    }
    const auto found = m_states.find(std::u16string(name));
    if (found == m_states.end()) {
        return false;
    }
    state = found->second;
    return true;
}

bool CNodeDiffState::Clear() {
    if (m_key.isEmpty()) {
        return false;
    }
    m_key = u"";
    m_labelNumber = 0;
    m_flag = false;
    m_extra = -1;
    return true;
}

bool CNodeDiffState::Set(const char16_t* portLabel, int labelNumber) {
    m_key = portLabel != nullptr ? portLabel : u"";
    m_flag = false;
    m_labelNumber = labelNumber;
    return true;
}
