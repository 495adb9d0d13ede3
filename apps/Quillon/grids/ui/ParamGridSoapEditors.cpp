// CParamPropertyGridBase's web-service editors: the SOAP connector (an end point described by a
// WSDL document, older components' input lists converted first) and the WSDL-based connector.
#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridNode.h"
#include "grids/ui/ParamPropertyGrid.h"
#include "grids/ui/PropertyGridEditors.h"
#include "grids/model/ParameterNaming.h"
#include "nodes/model/ProtocolDesigner.h"
#include "grids/ui/RowHandlerHelpers.h"
#include "core/model/RegistryKeys.h"
#include "grids/model/RowHandlerRules.h"
#include "connection/model/ServerConnection.h"
#include "shell/model/UserKeyCheck.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Guid.h"
#include "kestrel/NullValue.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/ParameterCollection.h"

namespace soapeditorsfile {

using rowhandlerhelpers::firstText;
using rowhandlerhelpers::parameterCollectionOf;
using rowhandlerhelpers::parameterOf;

constexpr char16_t kGroupType[] = u"GroupType";
constexpr char16_t kInputGroupHelp[] = u"Parameter group containing all input parameters for the currently selected "
                                       u"SOAP method";
constexpr char16_t kRequestTemplateGuid[] = u"{D54D0AFA-9C1A-43fd-8F40-83F79040F190}";
constexpr char16_t kDelegatorGuid[] = u"{C03C4DF4-BBB9-4C6E-9267-EC5C774DB3BB}";
constexpr char16_t kDelegatorProgramId[] = u"Veltrane.SoapConnectorDelegator.1";
constexpr std::uint32_t kVisible = 2;
constexpr std::uint32_t kHidden = 8;

// The names "SOAP Parameter Names" needs beside it for the dialog.
const char16_t* const kRequired[] = {VLT_Soap_Endpoint,         VLT_Soap_MethodName,  VLT_Soap_MethodNamespace,
                                     VLT_Soap_ParameterNames,   VLT_Soap_ReturnNames, VLT_Soap_PropertyReturnNames,
                                     VLT_Soap_Action,           VLT_Soap_WSDL};

kestrel::WideString textOf(kestrel::iPropertyCollection* collection, const char16_t* name) {
    return firstText(collection->find(name));
}

// A new parameter of the working copy with its type, flags, help and value.
kestrel::iParameter* declareParameter(CParameterCollection& collection, const char16_t* name, const char16_t* type,
                                      std::uint32_t flags, const char16_t* help, const char16_t* value) {
    kestrel::iParameter* parameter = collection.declare(name);
    if (type != nullptr) {
        parameter->setType(type);
    }
    parameter->setFlags(flags);
    if (help != nullptr) {
        parameter->setHelp(help);
    }
    if (value != nullptr) {
        collection.get(name)->setValue(value);
    }
    return parameter;
}

// The older form of a connector's inputs (names and values as two comma-separated lists) made a
// group of string parameters in the working copy; fails before anything is changed when a name
// has no value.
void convertOlderInputs(CParameterCollection& working, iGridNode* node) {
    kestrel::iProperty* names = working.get(VLT_Soap_ParameterNames);
    const kestrel::WideString namesText = firstText(names);
    const kestrel::WideString valuesText = textOf(&working, VLT_Soap_MethodParameterValues);
    const kestrel::Array<rowhandlers::SoapInput> inputs =
        rowhandlers::OlderSoapInputs(namesText.c_str(), valuesText.c_str());
    if (working.find(VLT_Soap_Port) == nullptr) {
        declareParameter(working, VLT_Soap_Port, nullptr, 0, nullptr, u"");
    }
    names->setValue(kestrel::NullValue());
    kestrel::iParameter* group = parameterOf(names);
    group->setType(kGroupType);
    group->setHelp(kInputGroupHelp);
    auto* members = static_cast<kestrel::iGroupParameter*>(names->getAs(kestrel::iGroupParameter::Tag()));
    for (std::uint32_t i = 0; i < inputs.getSize(); ++i) {
        declareParameter(working, inputs[i].name.c_str(), VLT_StringType, kVisible, u"", inputs[i].value.c_str());
        members->addMember(inputs[i].name.c_str());
    }
    working.remove(VLT_Soap_MethodParameterValues);
    members->setExpanded(false);
    node->MarkDocumentModified();
}

int inputsPage(kestrel::iProperty* names) {
    if (CImplementationOptions::HasParameterOption(names->getName(), CImplementationOptions::kRuntime) != 0) {
        return 2;
    }
    kestrel::iParameter* parameter = parameterOf(names);
    return parameter != nullptr && CImplementationOptions::isUIImpl(*parameter) ? 1 : 0;
}

}  // namespace soapeditorsfile

bool CParamPropertyGridBase::DoSOAPTypeDlg(grids::PropertyGridItem* item) {
    using namespace soapeditorsfile;
    bool changed = false;
    Handle(u"DoSOAPTypeDlg", [&] {
        iGridNode* node = GetLinkNode();
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (node == nullptr || collection == nullptr) {
            return;
        }
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        kestrel::Ptr<CParameterCollection> working(CParameterCollection::newInstance());
        working->assignFrom(collection, true);
        if (working->find(VLT_Soap_WSDL) == nullptr) {
            declareParameter(*working, VLT_Soap_WSDL, u"SOAPEndPointType", 0, u"Path to a WSDL file", nullptr);
        }
        kestrel::iProperty* names = working->find(VLT_Soap_ParameterNames);
        if (names == nullptr) {
            ReportMissingSoapParameter(kestrel::WideString(u""));
            return;
        }
        const int namesIndex = working->findIndex(VLT_Soap_ParameterNames);
        griddialogs::SoapConnectorRequest request;
        griddialogs::SoapConnectorFields& in = request.fields;
        in.wsdl = textOf(working.get(), VLT_Soap_WSDL);
        in.endpoint = textOf(working.get(), VLT_Soap_Endpoint);
        in.methodName = textOf(working.get(), VLT_Soap_MethodName);
        in.methodNamespace = textOf(working.get(), VLT_Soap_MethodNamespace);
        in.returnNames = textOf(working.get(), VLT_Soap_ReturnNames);
        in.propertyReturnNames = textOf(working.get(), VLT_Soap_PropertyReturnNames);
        in.action = textOf(working.get(), VLT_Soap_Action);
        bool isNew = true;
        if (kestrel::compare(parameterOf(names)->getType(), static_cast<const char16_t*>(kGroupType))) {
            isNew = in.wsdl.isEmpty() && in.endpoint.isEmpty() && in.methodName.isEmpty();
        } else {
            convertOlderInputs(*working, node);
            names = working->get(VLT_Soap_ParameterNames);
        }
        kestrel::Ptr<CParameterCollection> inputs(CParameterCollection::newInstance());
        ParameterUtil::CopyParameter(VLT_Soap_ParameterNames, working.get(), inputs.get());
        for (const char16_t* required : kRequired) {
            if (working->find(required) == nullptr) {
                ReportMissingSoapParameter(kestrel::WideString(u""));
                return;
            }
        }
        in.port = textOf(working.get(), VLT_Soap_Port);
        const kestrel::WideString zipped = textOf(working.get(), VLT_Soap_ZippedWsdl);
        request.hasZippedWsdl = working->find(VLT_Soap_ZippedWsdl) != nullptr;
        if (!zipped.isEmpty()) {
            kestrel::util::Base64::Decode(zipped.c_str(), request.zippedWsdl);
        }
        bool iis = false;
        if (kestrel::iProperty* flag = working->find(VLT_Soap_IsIIS)) {
            flag->getValue().findBoolean(iis);
        }
        in.isIIS = iis;
        const rowhandlers::SoapMessages messages =
            rowhandlers::SplitSoapMessages(textOf(working.get(), VLT_Soap_IOMessages).c_str());
        in.inputMessage = messages.input;
        in.outputMessage = messages.output;
        request.page = inputsPage(names);
        request.inputs = inputs.get();
        request.node = node;
        griddialogs::SoapConnectorResult result;
        if (!griddialogs::GetGridDialogProvider().BuildSoapConnector(request, result)) {
            return;
        }
        // Confirmed without a WSDL document: nothing to set up, but the rows are reloaded.
        changed = true;
        if (result.fields.wsdl.isEmpty()) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr, caption.c_str());
        if (!step.MayProceed()) {
            changed = false;
            return;
        }
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        ReplaceSoapInputs(*working, result.inputs.get() != nullptr ? result.inputs.get() : inputs.get(), namesIndex);
        // The former inputs' rows go with their parameters.
        RemoveInputsFromGrid();
        collection->assignFrom(working.get(), true);
        WriteSoapFields(result);
        if (result.zippedWsdl.getSize() != 0) {
            if (collection->find(VLT_Soap_ZippedWsdl) == nullptr) {
                collection->define(VLT_Soap_ZippedWsdl, u"", kHidden);
            }
            kestrel::WideString encoded;
            kestrel::util::Base64::Encode(result.zippedWsdl, encoded);
            if (grids::PropertyGridItem* row = findItem(appframe::toQString(VLT_Soap_ZippedWsdl))) {
                row->setValue(appframe::toQString(encoded.c_str()));
            }
            collection->get(VLT_Soap_ZippedWsdl)->setValue(encoded.c_str());
        }
        // The older connectors' list of input values is replaced by the input rows.
        if (grids::PropertyGridItem* values = findItem(appframe::toQString(VLT_Soap_MethodParameterValues))) {
            RemoveItem(values);
            if (grids::PropertyGridItem* namesRow = findItem(appframe::toQString(VLT_Soap_ParameterNames))) {
                namesRow->setValue(QString());
                namesRow->setFlags(0);
            }
        }
        if (isNew && HasLinkNode()) {
            kestrel::WideString guid;
            kestrel::util::newGuidText(guid);
            node->SetGUID(guid.c_str());
            node->SetName(rowhandlers::NewConnectorName(node->GetName().c_str(), guid.c_str()).c_str());
        }
    });
    return changed;
}

void CParamPropertyGridBase::ReplaceSoapInputs(CParameterCollection& working, kestrel::iPropertyCollection* inputs,
                                               int namesIndex) {
    using namespace soapeditorsfile;
    kestrel::Array<kestrel::WideString> groups;
    parameterOf(working.get(VLT_Soap_ParameterNames))->getGroups(groups);
    ParameterUtil::DeleteParameter(VLT_Soap_ParameterNames, &working);
    working.copyParameter(parameterCollectionOf(inputs), VLT_Soap_ParameterNames);
    for (std::uint32_t i = 0; i < groups.getSize(); ++i) {
        kestrel::iProperty* group = working.find(groups[i].c_str());
        auto* members =
            group != nullptr ? static_cast<kestrel::iGroupParameter*>(group->getAs(kestrel::iGroupParameter::Tag()))
                             : nullptr;
        if (members != nullptr) {
            members->addMember(VLT_Soap_ParameterNames);
        }
    }
    // The group goes back to where it stood, so that the rows keep their order.
    const int now = working.findIndex(VLT_Soap_ParameterNames);
    if (now >= 0 && namesIndex >= 0 && now != namesIndex) {
        working.reorderProperty(static_cast<std::uint32_t>(now), static_cast<std::uint32_t>(namesIndex));
    }
}

void CParamPropertyGridBase::WriteSoapField(const char16_t* name, const kestrel::WideString& text) {
    if (grids::PropertyGridItem* row = findItem(appframe::toQString(name))) {
        row->setValue(appframe::toQString(text.c_str()));
    }
    SetPropertyValues(name, rowhandlerhelpers::oneText(text), false);
}

void CParamPropertyGridBase::WriteSoapFields(const griddialogs::SoapConnectorResult& result) {
    const griddialogs::SoapConnectorFields& out = result.fields;
    WriteSoapField(VLT_Soap_WSDL, out.wsdl);
    WriteSoapField(VLT_Soap_Endpoint, out.endpoint);
    WriteSoapField(VLT_Soap_MethodName, out.methodName);
    WriteSoapField(VLT_Soap_MethodNamespace, out.methodNamespace);
    WriteSoapField(VLT_Soap_ReturnNames, out.returnNames);
    WriteSoapField(VLT_Soap_PropertyReturnNames, out.propertyReturnNames);
    WriteSoapField(VLT_Soap_Action, out.action);
    WriteSoapField(VLT_Soap_Port, out.port);
    if (Core().FindProperty(VLT_Soap_IOMessages) != nullptr && findItem(appframe::toQString(VLT_Soap_IOMessages))) {
        kestrel::WideString joined(out.inputMessage.c_str() != nullptr ? out.inputMessage.c_str() : u"");
        joined += u",";
        joined += out.outputMessage.c_str() != nullptr ? out.outputMessage.c_str() : u"";
        WriteSoapField(VLT_Soap_IOMessages, joined);
    }
    if (Core().FindProperty(VLT_Soap_IsIIS) != nullptr && findItem(appframe::toQString(VLT_Soap_IsIIS))) {
        WriteSoapField(VLT_Soap_IsIIS, kestrel::WideString(out.isIIS ? u"True" : u"False"));
    }
}

bool CParamPropertyGridBase::DoWsdlTypeDlg(grids::PropertyGridItem* item) {
    using namespace soapeditorsfile;
    bool changed = false;
    Handle(u"DoWsdlTypeDlg", [&] {
        iGridNode* node = GetLinkNode();
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (node == nullptr || collection == nullptr) {
            return;
        }
        const kestrel::WideString caption = rowhandlerhelpers::wide(item->caption());
        kestrel::Ptr<CParameterCollection> working(CParameterCollection::newInstance());
        working->assignFrom(collection, true);
        working->get(VLT_Soap_WSDL);
        griddialogs::WsdlConnectorRequest request;
        const kestrel::Ptr<CQNServerConnection> connection = GetServerConnection();
        request.connection = connection.get();
        request.node = node;
        request.parameters = working.get();
        kestrel::Ptr<kestrel::iPropertyCollection> produced;
        if (!griddialogs::GetGridDialogProvider().BuildWsdlConnector(request, produced)) {
            return;
        }
        UndoCommand step(CanUndoEdits() ? node : nullptr, caption.c_str());
        if (!step.MayProceed()) {
            return;
        }
        CProtocolDesignerGuard guard(node->GetDesignNode(), rowhandlerhelpers::kParameterChange);
        kestrel::iParameterCollection* from = parameterCollectionOf(produced.get());
        const bool replaced = from != nullptr && produced.get() != static_cast<kestrel::iPropertyCollection*>(working.get());
        if (replaced) {
            ApplyWsdlResult(*working, from, node);
        }
        collection->assignFrom(working.get(), true);
        if (produced.get() != nullptr && HasLinkNode()) {
            const kestrel::WideString name = rowhandlers::MakeConnectorName(
                textOf(collection, VLT_Soap_Port).c_str(), textOf(collection, VLT_Soap_MethodName).c_str());
            if (replaced) {
                const kestrel::WideString guid = node->GetGUID();
                const bool fixedComponent = kestrel::compare(guid.c_str(), kRequestTemplateGuid) ||
                                            kestrel::compare(guid.c_str(), kDelegatorGuid);
                if (!(fixedComponent && IsDeveloperRole())) {
                    kestrel::WideString fresh;
                    kestrel::util::newGuidText(fresh);
                    node->SetGUID(fresh.c_str());
                }
                if (collection->find(VLT_Registrant) != nullptr && connection.get() != nullptr) {
                    const kestrel::WideString user = connection->GetUserName();
                    collection->get(VLT_Registrant)->setValue(user.c_str());
                    node->SetAuthor(user.c_str());
                }
                if (!name.isEmpty()) {
                    node->SetName(name.c_str());
                }
            }
            if (node->MatchesPathText(VLT_Soap_WSDL) && !name.isEmpty()) {
                node->SetDisplayName(name.c_str(), true);
            }
        }
        changed = true;
    });
    return changed;
}

void CParamPropertyGridBase::ApplyWsdlResult(CParameterCollection& working, kestrel::iParameterCollection* from,
                                             iGridNode* node) {
    using namespace soapeditorsfile;
    ParameterUtil::ReplaceParameter(VLT_Soap_WSDL, from, &working, false, false);
    const auto replaceWhenThere = [&](const char16_t* name) {
        auto* properties = dynamic_cast<kestrel::iPropertyCollection*>(from);
        if (properties != nullptr && properties->find(name) != nullptr) {
            ParameterUtil::ReplaceParameter(name, from, &working, false, false);
        }
    };
    if (kestrel::compare(node->GetGUID().c_str(), kRequestTemplateGuid)) {
        replaceWhenThere(u"SOAP Request Template");
        replaceWhenThere(u"SOAP Request Parameters");
        return;
    }
    if (kestrel::compare(textOf(GetPropertyCollection(), u"Component Name").c_str(), kRequestTemplateGuid)) {
        working.remove(u"SOAP Request Template");
        working.remove(u"SOAP Request Parameters");
        if (working.find(u"Component Name") == nullptr) {
            declareParameter(working, u"Component Name", nullptr, 0, nullptr, nullptr);
        }
        working.get(u"Component Name")->setValue(kDelegatorGuid);
        if (working.find(u"Program Identifier") == nullptr) {
            declareParameter(working, u"Program Identifier", nullptr, 0, nullptr, nullptr);
        }
        working.get(u"Program Identifier")->setValue(kDelegatorProgramId);
        replaceWhenThere(u"Connection Options");
        replaceWhenThere(u"Use New Parameter Copy");
    }
}

bool CParamPropertyGridBase::IsDeveloperRole() const { return ::IsDeveloperRole(CQNRegistryKeys::GetInstance()); }
