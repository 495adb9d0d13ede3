// ParamUndoCommand and ParamRevertHelper: one undo step of the document around a grid command,
// and the record that lets a linked parameter go back to its plain value.
#pragma once

#include <cstdint>

#include "grids/model/ParamMenuIds.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

class iGridDocument;
class iGridNode;
class iShellUI;
namespace kestrel {
struct iParameter;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

// The init-using command ids that describe how a parameter was initialised.
namespace initusing {
constexpr std::int32_t GlobalProperty = ParamMenuIds::InitializeUsingGlobalProperty;
constexpr std::int32_t DataProperty = ParamMenuIds::InitializeUsingDataProperty;
constexpr std::int32_t ProvidedContent = ParamMenuIds::InitializeUsingProvidedContent;
constexpr std::int32_t SingleParentParameter = ParamMenuIds::InitializeUsingParentParameter;
constexpr std::int32_t ExpressionOnInit = ParamMenuIds::InitializeUsingExpression;
constexpr std::int32_t PlainValue = ParamMenuIds::InitializeUsingParameterValue;
}  // namespace initusing

// The command id of the parameter's type (A-Z folded): the global, data property, text URL and
// single-parent links, an expression evaluated on initialisation (metadata VLT_EvalOnInit true),
// else the plain value.
std::int32_t GetInitUsingType(const kestrel::iParameter* parameter);

// On the stack of one command: the document takes a snapshot under "<verb> \"<name>\"" when the
// record is made and hears the end of the change when it ends, also when a failure unwinds it or
// the command then changes nothing. No document: the grid has no node (the change is made without
// a step) or the document refused (a running protocol), and the command must not go on.
class ParamUndoCommand {
public:
    static constexpr char16_t kDefaultVerb[] = u"Edit Parameter";

    ParamUndoCommand(iGridNode* node, const char16_t* name);
    ParamUndoCommand(iGridNode* node, const char16_t* name, const char16_t* verb);
    ~ParamUndoCommand();
    ParamUndoCommand(const ParamUndoCommand&) = delete;
    ParamUndoCommand& operator=(const ParamUndoCommand&) = delete;

    iGridDocument* Document() const { return m_document; }
    const kestrel::WideString& Text() const { return m_text; }
    // Whether the command may change anything: no node, or a document that took the snapshot.
    bool MayProceed() const { return m_node == nullptr || m_document != nullptr; }

private:
    void Construct(iGridNode* node, const char16_t* name, const char16_t* verb);

    iGridNode* m_node = nullptr;
    iGridDocument* m_document = nullptr;
    kestrel::WideString m_text;
};

// Made by an Initialize-Using command before it links the parameter: remembers how the parameter
// was initialised and the component's reinitialize-for-each-data state. Failures of its
// operations are reported through the UI (null: logged) and the command goes on.
class ParamRevertHelper {
public:
    ParamRevertHelper(kestrel::iProperty* property, const kestrel::iPropertyCollection* collection, iGridNode* node,
                      iShellUI* ui);

    // For a parameter that held a plain value: stores its definition as revert information unless
    // it has some already, then records whether the component re-initialised for each data record.
    void MakeRevertable();
    std::int32_t InitialInitUsingCommand() const { return m_initialCommand; }

    // Whether the parameter holds revert information; false after a failure.
    static bool CanRevertGetValue(const kestrel::iProperty* property, iShellUI* ui);
    // Puts the plain definition and value back, and the component's reinitialize-for-each-data
    // setting as it was before the first link. Nothing for a parameter that cannot revert.
    static void Revert(kestrel::iProperty* property, kestrel::iPropertyCollection* collection, iGridNode* node,
                       iShellUI* ui);

private:
    kestrel::Ptr<kestrel::iProperty> m_property;
    iShellUI* m_ui;
    std::int32_t m_initialCommand = initusing::PlainValue;
    bool m_rfedValue = false;
    bool m_rfedExists = false;
    bool m_rfedRunToCompletion = false;
    bool m_rfedForEachCategory = false;
};
