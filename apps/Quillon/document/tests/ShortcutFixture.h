// What the internal-shortcut tests share: protocols built with the model, parameters set in code, a
// subprotocol node double that answers the rules' questions and the open documents as a test sets
// them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/model/NodeUtilsLocalShortcut.h"
#include "document/model/ShortcutNode.h"
#include "Xylem/ComponentIdentity.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Constants.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"

namespace shortcuttest {

using ProtocolPtr = kestrel::Ptr<kestrel::iProtocolInfo>;

inline std::u16string text(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

inline kestrel::iComponentInfo* componentOf(kestrel::iProtocolInfo* protocol) {
    return static_cast<kestrel::iComponentInfo*>(protocol->getAs(kestrel::iComponentInfo::Tag()));
}

inline kestrel::iPropertyCollection& parameters(kestrel::iProtocolInfo* protocol) {
    return *kestrel::GetPropertyCollection(protocol);
}

inline kestrel::iParameter* parameterOf(kestrel::iProtocolInfo* protocol, const char16_t* name) {
    kestrel::iProperty* found = parameters(protocol).find(name);
    return found != nullptr ? static_cast<kestrel::iParameter*>(found->getAs(kestrel::iParameter::Tag())) : nullptr;
}

// Declares the parameter when missing and sets its text and, unless 0, its user-implementation state.
inline void setParam(kestrel::iProtocolInfo* protocol, const char16_t* name, const char16_t* value, int userImpl = 1) {
    if (parameters(protocol).find(name) == nullptr) {
        componentOf(protocol)->setParameter(name, u"StringType", 0, u"", u"");
    }
    parameters(protocol).find(name)->setValue(value);
    if (userImpl != 0) {
        parameterOf(protocol, name)->setUserImpl(kestrel::UserImplState(userImpl));
    }
}

inline std::u16string valueOf(kestrel::iProtocolInfo* protocol, const char16_t* name) {
    kestrel::iProperty* found = parameters(protocol).find(name);
    if (found == nullptr) {
        return u"(absent)";
    }
    kestrel::WideString out;
    found->getRawValue().getString(out);
    return text(out);
}

// The names in collection order, joined by ",".
inline std::u16string names(kestrel::iProtocolInfo* protocol) {
    std::u16string joined;
    for (std::uint32_t i = 0; i < parameters(protocol).getSize(); ++i) {
        joined += (i == 0 ? u"" : u",");
        joined += parameters(protocol).get(i)->getName();
    }
    return joined;
}

// A subprotocol with its name and "ComponentGUID".
inline ProtocolPtr makeProtocol(const char16_t* name, const char16_t* guid) {
    EXPECT_NE(CParameterCollection::Tag().getName(), nullptr);
    kestrel::Ptr<kestrel::CProtocolInfo> made(kestrel::CProtocolInfo::newInstance());
    ProtocolPtr protocol(static_cast<kestrel::iProtocolInfo*>(made.get()));
    componentOf(protocol.get())->setName(name);
    setParam(protocol.get(), VLT_ComponentGUID, guid, 0);
    return protocol;
}

inline void addChild(kestrel::iProtocolInfo* parent, kestrel::iProtocolInfo* child) {
    parent->addComponent(componentOf(child), true);
}

// A plain member for the protocol's content, so that shared lists can be seen.
inline void addComponent(kestrel::iProtocolInfo* parent, const char16_t* name) {
    kestrel::Ptr<kestrel::CComponentInfo> made(kestrel::CComponentInfo::newInstance());
    made->setName(name);
    // A stored protocol's reader makes only members of a class it knows.
    made->setClassName("Veltrane.Filter");
    parent->addComponent(static_cast<kestrel::iComponentInfo*>(made.get()), true);
}

inline std::u16string guidOf(kestrel::iProtocolInfo* protocol) { return text(kestrel::GetComponentGuid(protocol)); }

// The members of one group: the first made without a source (a new GUID), the others joining it.
inline std::vector<ProtocolPtr> makeGroup(int count, const char16_t* content) {
    std::vector<ProtocolPtr> members;
    for (int i = 0; i < count; ++i) {
        members.push_back(makeProtocol(u"SubProtocol", u"{PLAIN}"));
        if (i == 0) {
            addComponent(members[0].get(), content);
        }
        CNodeUtils::LocalShortcut::MakeShortcutLocalShortcut(members.back().get(), i == 0 ? nullptr : members[0].get());
    }
    return members;
}

// A subprotocol node as the rules see it; the enclosing node stands for the walk up through
// subprotocol windows.
class NodeDouble : public iShortcutNode {
public:
    explicit NodeDouble(ProtocolPtr model) : protocol(std::move(model)) {}

    kestrel::iProtocolInfo* GetProtocolInfo() const override { return protocol.get(); }
    kestrel::WideString GetShortcutGuid() const override { return kestrel::GetComponentGuid(protocol.get()); }
    iShortcutNode* GetParentShortcutNode() const override { return parent; }
    iShortcutNode* GetEnclosingNode() const override { return enclosing; }
    void UpdateDocumentProtocol() override { ++protocolUpdates; }
    void SaveProtocolComments() override {
        kestrel::Array<kestrel::WideString> list;
        for (const std::u16string& note : notes) {
            list.add(kestrel::WideString(note.c_str()));
        }
        kestrel::SetProtocolComments(protocol.get(), list);
    }
    void ReloadComments() override { ++reloads; }

    ProtocolPtr protocol;
    iShortcutNode* parent = nullptr;
    iShortcutNode* enclosing = nullptr;
    std::vector<std::u16string> notes;
    int protocolUpdates = 0;
    int reloads = 0;
};

// The open documents: the nodes at their top level, the active root protocol, and what the rules
// asked to redraw. Diagram objects are the test's own tokens; the rules never look inside them.
class DocumentsDouble : public iShortcutDocuments {
public:
    DocumentsDouble() { iShortcutDocuments::Set(this); }
    ~DocumentsDouble() override { iShortcutDocuments::Set(nullptr); }

    iShortcutNode* AsShortcutNode(CGoObject* object) override {
        auto found = objectNodes.find(object);
        return found != objectNodes.end() ? found->second : nullptr;
    }
    void DeleteObject(CGoObject* object) override { deleted.push_back(object); }
    bool FindProtocolNode(const iShortcutNode* node) override {
        for (iShortcutNode* present : inActiveRoot) {
            if (present == node) {
                return true;
            }
        }
        return false;
    }
    kestrel::iProtocolInfo* GetActiveRootProtocol() override { return activeRoot.get(); }
    void FindAllLocalShortcutNodes(const ShortcutGuidSet& guids, ShortcutNodeList& nodes) override {
        for (NodeDouble* node : topLevel) {
            if (HasShortcutGuid(guids, node->GetShortcutGuid())) {
                nodes.add(node);
            }
        }
    }
    void UpdateLocalShortcutNodeDisplays(const ShortcutNodeList& nodes) override {
        displayed += static_cast<int>(nodes.getSize());
    }
    void UpdateDesigner(const ShortcutNodeList& nodes, int changeCode, bool checkDesignMode) override {
        designerCalls.push_back({static_cast<int>(nodes.getSize()), changeCode, checkDesignMode});
    }

    struct DesignerCall {
        int nodes;
        int code;
        bool check;
    };
    std::map<CGoObject*, iShortcutNode*> objectNodes;
    std::vector<iShortcutNode*> inActiveRoot;
    std::vector<NodeDouble*> topLevel;
    ProtocolPtr activeRoot;
    std::vector<CGoObject*> deleted;
    int displayed = 0;
    std::vector<DesignerCall> designerCalls;
};

}  // namespace shortcuttest
