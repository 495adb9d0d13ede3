// What the parameter-function tests share: collections built in code, scripted services of the
// designer and the texts of values.
#pragma once

#include <string>
#include <vector>

#include "grids/model/GridNode.h"
#include "nodes/model/ParameterUtilServices.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/PropertyCollection.h"

namespace gridtest {

// A u16string must not be built from a null pointer, so a WideString without a buffer is read as
// empty text.
inline std::u16string gridText(const kestrel::WideString& s) { return s.c_str() != nullptr ? s.c_str() : u""; }

// A parameter collection of the parameter library, with the two views the functions take.
struct Collection {
    // Both views below are casts of this one object, so a change made through one is seen through
    // the other. The raw pointers handed out by the methods are meant for use while the Collection
    // lives.
    kestrel::Ptr<CParameterCollection> own{CParameterCollection::newInstance()};

    kestrel::iPropertyCollection* props() const { return static_cast<kestrel::iPropertyCollection*>(own.get()); }
    kestrel::iParameterCollection* params() const { return static_cast<kestrel::iParameterCollection*>(own.get()); }

    // Declares the parameter with a type, flags and one text value (none: the declared empty text).
    kestrel::iParameter* add(const char16_t* name, const char16_t* type = nullptr, int flags = 2,
                             const char16_t* value = nullptr) {
        // The parameter is declared first because property(name) below looks it up in the same
        // collection.
        kestrel::iParameter* parameter = params()->declare(name);
        // A null type leaves whatever type declare gave the parameter.
        if (type != nullptr) {
            parameter->setType(type);
        }
        parameter->setFlags(flags);
        if (value != nullptr) {
            property(name)->setValue(value);
        }
        return parameter;
    }
    // A group with its members, in order.
    kestrel::iParameter* group(const char16_t* name, std::vector<std::u16string> members, int flags = 2) {
        // The type is set through add before the group interface is requested. Members are
        // recorded by name only: a test that needs them as parameters adds them itself, before or
        // after this call.
        kestrel::iParameter* parameter = add(name, u"GroupType", flags);
        auto* asGroup = static_cast<kestrel::iGroupParameter*>(parameter->getAs(kestrel::iGroupParameter::Tag()));
        for (const std::u16string& member : members) {
            asGroup->addMember(member.c_str());
        }
        return parameter;
    }
    // Stores a string array whatever the number of texts, while add stores a plain text, so the
    // two give values of different classes even for one text. The name must already be declared.
    void setTexts(const char16_t* name, std::vector<std::u16string> texts) {
        kestrel::StringArrayValue list;
        for (const std::u16string& t : texts) {
            list.add(t.c_str());
        }
        property(name)->setValue(list);
    }
    kestrel::iProperty* property(const char16_t* name) const { return props()->find(name); }
    // Gives null for a name the collection lacks, so a test can ask whether a parameter exists.
    // The methods groupOf, members and value instead expect the name to be there.
    kestrel::iParameter* parameter(const char16_t* name) const {
        kestrel::iProperty* found = property(name);
        return found != nullptr ? static_cast<kestrel::iParameter*>(found->getAs(kestrel::iParameter::Tag())) : nullptr;
    }
    kestrel::iGroupParameter* groupOf(const char16_t* name) const {
        return static_cast<kestrel::iGroupParameter*>(property(name)->getAs(kestrel::iGroupParameter::Tag()));
    }
    // The names in collection order, joined by ",".
    std::u16string names() const {
        // The separator goes before every name but the first, so W and H give "W,H" and an empty
        // collection gives an empty text.
        std::u16string joined;
        for (std::uint32_t i = 0; i < props()->getSize(); ++i) {
            joined += (i == 0 ? u"" : u",");
            joined += props()->get(i)->getName();
        }
        return joined;
    }
    std::u16string members(const char16_t* name) const {
        kestrel::Array<kestrel::WideString> list;
        groupOf(name)->getMembers(list);
        std::u16string joined;
        for (std::uint32_t i = 0; i < list.getSize(); ++i) {
            joined += (i == 0 ? u"" : u",");
            joined += gridText(list[i]);
        }
        return joined;
    }
    std::u16string value(const char16_t* name) const {
        kestrel::WideString out;
        // Reads the raw value, not the one getValue returns, so a test compares what was stored.
        // The property must exist.
        property(name)->getRawValue().getString(out);
        return gridText(out);
    }
};

// The primary connection as a test sets it.
class ScriptedConnectionFacts : public iPrimaryConnectionFacts {
public:
    // The defaults describe one connection that is no grid head and has an empty collection of
    // custom types.
    std::uint32_t connections = 1;
    bool gridHead = false;
    kestrel::Ptr<CPropertyCollection> customTypes{CPropertyCollection::newInstance()};
    // Lets a test choose between no collection at all, returned as null, and a collection that is
    // present but empty.
    bool hasCustomTypes = true;

    std::uint32_t GetServerConnectionCount() override { return connections; }
    bool IsPrimaryGridHead() override { return gridHead; }
    const kestrel::iPropertyCollection* GetPrimaryCustomParameterTypes() override {
        return hasCustomTypes ? static_cast<kestrel::iPropertyCollection*>(customTypes.get()) : nullptr;
    }
};

// The message boxes answer as scripted and remember what they showed.
class ScriptedMessageBox : public iPromotionMessageBox {
public:
    // Every question gets this same answer until the test changes it.
    bool answerOk = true;
    std::vector<std::u16string> asked;
    std::vector<std::u16string> shown;

    bool AskOkCancel(const char16_t* text) override {
        // The text is copied into the list, so it can be compared after the caller's buffer is
        // gone.
        asked.emplace_back(text);
        return answerOk;
    }
    void ShowOk(const char16_t* text) override { shown.emplace_back(text); }
};

// The main frame's parameter clipboard.
class ClipboardOwner : public iParameterClipboardOwner {
public:
    Collection clipboard;
    // The pointer leads into the clipboard member, so the owner has to outlive the services that
    // refer to it.
    kestrel::iParameterCollection* GetCopyPasteParameterCollection() override { return clipboard.params(); }
};

// The explorer with stylesheet folders of its own.
class ScriptedExplorer : public iStylesheetExplorer {
public:
    struct Item {
        int pane;
        std::u16string folder;
        std::u16string name;
        std::u16string guid;
    };
    std::vector<Item> items;

    void AppendFolderComponents(int pane, const char16_t* folderPath, Texts& names, Texts& identifiers) override {
        for (const Item& item : items) {
            // Pane and folder must both match exactly, case included. Names and identifiers are
            // appended in pairs, so an index found in one list is valid in the other if both had
            // the same length before; entries already there stay.
            if (item.pane == pane && item.folder == folderPath) {
                names.add(kestrel::WideString(item.name.c_str()));
                identifiers.add(kestrel::WideString(item.guid.c_str()));
            }
        }
    }
    bool FindItemNameByGuid(const char16_t* identifier, kestrel::WideString& name) override {
        for (const Item& item : items) {
            // The first item with the identifier wins. If none has it, name keeps its old content
            // and only the return value tells the caller.
            if (item.guid == identifier) {
                name = item.name.c_str();
                return true;
            }
        }
        return false;
    }
    bool FindItemPathByGuid(const char16_t* identifier, kestrel::WideString& path) override {
        for (const Item& item : items) {
            if (item.guid == identifier) {
                // Folder A and name B give the path A\B; an item with an empty folder gets a path
                // that begins with the backslash.
                path = (item.folder + u"\\" + item.name).c_str();
                return true;
            }
        }
        return false;
    }
};

// A diagram node over a collection of its own, with an optional enclosing level.
class ScriptedNode : public iGridNode {
public:
    Collection parameters;
    // These links are plain pointers that the node does not own, so the test keeps the other nodes
    // alive while they are linked.
    ScriptedNode* enclosing = nullptr;
    ScriptedNode* topLevel = nullptr;
    bool byRef = false;
    int madeCopies = 0;
    // The value -1 stands until SetRunToCompletionMarker is called, which separates a node that
    // was not marked from one marked with 0.
    int marker = -1;
    std::u16string sharedPublicDir = u"/srv/public";
    std::u16string userName = u"ann";
    // What the local copy's parameters become (null: they stay).
    Collection* copyParameters = nullptr;

    kestrel::Ptr<kestrel::iPropertyCollection> GetParameterCollection() override {
        // Once a local copy has been made, the node can answer with another collection. Code that
        // fetched the collection before MakeLocalSubprotocolCopy would go on writing to the old
        // one, so it has to fetch it again; setting copyParameters lets a test check that.
        return copyParameters != nullptr && madeCopies > 0 ? copyParameters->props() : parameters.props();
    }
    bool IsInDiffView() override { return false; }
    void NotifyParamChanged(kestrel::iProperty*) override {}
    void NotifyParamValueChanged(kestrel::iProperty*, bool) override {}
    bool AllowDynamicParameterScript(const kestrel::iParameter*, int) override { return true; }
    kestrel::Ptr<CQNServerConnection> GetServerConnection() override { return nullptr; }
    iGridDocument* GetDocument() override { return nullptr; }
    iGridDocument* GetProtocolDocument() override { return nullptr; }
    // A shortcut stops being one with the first local copy, though byRef itself keeps its value.
    bool IsByRefSubprotocol() override { return byRef && madeCopies == 0; }
    void MakeLocalSubprotocolCopy() override { ++madeCopies; }
    void SetRunToCompletionMarker(int value) override { marker = value; }
    iGridNode* GetTopLevelProtocolNode() override { return topLevel; }
    iGridNode* GetEnclosingLevel() override { return enclosing; }
    kestrel::WideString GetSharedPublicDir() override { return kestrel::WideString(sharedPublicDir.c_str()); }
    kestrel::WideString GetUserName() override { return kestrel::WideString(userName.c_str()); }
    kestrel::iComponentInfo* GetComponentInfo() override { return component; }
    bool VisitDocumentComponents(const std::function<bool(iGridNode&)>& visit) override {
        // Nodes are visited in list order up to the first one for which the callback returns true,
        // and the result says whether there was such a node. Each entry is dereferenced, so the
        // list must hold no null.
        for (ScriptedNode* node : documentComponents) {
            if (visit(*node)) {
                return true;
            }
        }
        return false;
    }

    // The component behind the node (its class name) and the nodes at the top of its document.
    kestrel::iComponentInfo* component = nullptr;
    std::vector<ScriptedNode*> documentComponents;
};

}  // namespace gridtest
