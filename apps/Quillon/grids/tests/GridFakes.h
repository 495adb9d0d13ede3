// Scripted stand-ins for what the grids reach of a diagram node, its document and the parameter
// utilities, with real parameter collections behind them.
#pragma once

#include <string>
#include <vector>

#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Ptr.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"

namespace gridtest {

// The text in UTF-8 ("" for null).
inline std::string narrow(const char16_t* text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text, out, -1, false);
    return out.c_str() != nullptr ? std::string(out.c_str()) : std::string();
}

// The document's undo history: the snapshots and ends it heard, and whether its protocol runs.
class FakeDocument : public iGridDocument {
public:
    bool PreCheckPoint(const char16_t* text, bool noRunCheck) override {
        if (running && !noRunCheck) {
            messages.push_back("Unable to edit a running protocol");
            return false;
        }
        snapshots.push_back(narrow(text));
        return true;
    }
    void PostCheckPoint(const char16_t* text) override { ends.push_back(narrow(text)); }

    bool running = false;
    std::vector<std::string> snapshots;
    std::vector<std::string> ends;
    std::vector<std::string> messages;
};

// A component node over a real parameter collection.
class FakeNode : public iGridNode {
public:
    FakeNode() : parameters(CParameterCollection::newInstance()) {}

    CParameter& param(const char16_t* name) {
        if (parameters->find(name) == nullptr) {
            // Shown, as a component's declared parameters are unless their definition hides them.
            parameters->declare(name)->setFlags(CParameter::FLAG_VISIBLE);
        }
        return *static_cast<CParameter*>(parameters->get(name)->getAs(CParameter::Tag()));
    }

    kestrel::Ptr<kestrel::iPropertyCollection> GetParameterCollection() override {
        return kestrel::Ptr<kestrel::iPropertyCollection>(parameters.get());
    }
    bool IsInDiffView() override { return inDiffView; }
    void NotifyParamChanged(kestrel::iProperty* property) override {
        changed.push_back(narrow(property->getName()));
    }
    void NotifyParamValueChanged(kestrel::iProperty* property, bool implementation) override {
        valueChanged.push_back(narrow(property->getName()));
        implementationFlags.push_back(implementation);
    }
    bool IsProtocolNode() override { return protocolNode; }
    kestrel::WideString GetGUID() override { return componentGuid; }
    bool AllowDynamicParameterScript(const kestrel::iParameter*, int) override { return allowScripts; }
    kestrel::Ptr<CQNServerConnection> GetServerConnection() override { return connection; }
    iGridDocument* GetDocument() override { return document; }
    iGridDocument* GetProtocolDocument() override { return protocolDocument; }
    kestrel::WideString GetDisplayName() override { return displayName; }
    kestrel::WideString GetName() override { return componentName; }
    void SetName(const char16_t* text) override { componentName = text; }
    void SetAuthor(const char16_t* text) override { author = text; }
    void MarkDocumentModified() override { ++modifiedMarks; }
    bool HasInputPort() override { return inputPort; }

    kestrel::Ptr<CParameterCollection> parameters;
    kestrel::WideString displayName{u"Chart"};
    kestrel::WideString componentName{u"Chart"};
    kestrel::WideString author;
    kestrel::Ptr<CQNServerConnection> connection;
    int modifiedMarks = 0;
    bool inDiffView = false;
    bool allowScripts = true;
    bool inputPort = true;
    iGridDocument* document = nullptr;
    iGridDocument* protocolDocument = nullptr;
    std::vector<std::string> changed;
    std::vector<std::string> valueChanged;
    std::vector<bool> implementationFlags;
    bool protocolNode = false;
    kestrel::WideString componentGuid{u""};
};

// The reinitialize-for-each-data setting as one boolean of the test, and the display value as
// the value's text with a mark, so that a test sees which path gave it.
class ScriptedServices : public DefaultGridParameterServices {
public:
    // markDisplay: display values begin with "shown:", so that a test sees which path gave them.
    explicit ScriptedServices(bool markDisplay = true) : m_markDisplay(markDisplay) { InstallGridParameterServices(this); }
    ~ScriptedServices() override { InstallGridParameterServices(nullptr); }
    ScriptedServices(const ScriptedServices&) = delete;
    ScriptedServices& operator=(const ScriptedServices&) = delete;

    kestrel::WideString GetDisplayValue(CQNServerConnection* connection, const kestrel::iProperty* property,
                                        int flag) override {
        kestrel::WideString text(m_markDisplay ? u"shown:" : u"");
        text += DefaultGridParameterServices::GetDisplayValue(connection, property, flag);
        return text;
    }
    bool IsParameterValid(const kestrel::iParameter* parameter) override {
        if (parameter != nullptr) {
            parameter->revalidate();
        }
        return DefaultGridParameterServices::IsParameterValid(parameter);
    }
    bool GetReinitializeForEachData(const kestrel::iPropertyCollection*, bool& usesRunToCompletion,
                                    bool& forEachCategory, bool& settingExists) override {
        usesRunToCompletion = false;
        forEachCategory = false;
        settingExists = rfedExists;
        return rfed;
    }
    void SetReinitializeForEachData(kestrel::iPropertyCollection*, bool value, iGridNode*) override {
        // Turning off a setting that does not exist changes nothing.
        if (value || rfedExists) {
            rfed = value;
            rfedExists = true;
        }
        ++rfedWrites;
    }

    bool rfed = false;
    bool rfedExists = false;
    int rfedWrites = 0;

private:
    bool m_markDisplay;
};

}  // namespace gridtest
