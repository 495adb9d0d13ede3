// CWyvNetDoc: mailing a protocol and validating it with the administrator's rules, the commands of
// the protocol window that hand the protocol to something outside the designer.

#include "dialogs/ui/ClientErrorReport.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "core/model/ClientTempFiles.h"
#include "document/model/DocumentCommandRules.h"
#include "Farwire2/XmldbSoap.h"
#include "nodes/ui/LinkNode.h"
#include "document/model/ProtocolMailer.h"
#include "nodes/ui/ProtocolNode.h"
#include "connection/model/ProtocolValidator.h"
#include "connection/model/RemoteSoapHolder.h"
#include "document/model/SearchResultsData.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ValidationResults.h"
#include "core/model/WyvNetDocServices.h"
#include "connection/model/WyvNetUtils.h"
#include "appframe/CommandUpdate.h"
#include "appframe/Text.h"
#include "appframe/WaitCursor.h"
#include "kestrelCore/CatchProtocol.h"
#include "appframe/Document.h"
#include "zqcore/File.h"

namespace {

// Sends a protocol or component out by mail, and runs the validation rules of the primary server
// connection on it. Both MailComponent forms collect the bytes first, let the mail rule refuse
// them, and end in PrepareMailFile, which hands them to the mail program. OnValidate runs the
// validate rule on the outermost protocol node instead and mails nothing. The two update methods
// only gather facts about the document; the doccmd rules decide the state of the command.
constexpr const char16_t* kMailClass = u"CWyvNetDoc";

CQNServerConnection* mailPrimaryConnection() { return iWyvNetDocServices::Get().GetPrimaryServerConnection(); }

// A null connection counts as a rule that is off. Callers rely on this: once it returns true they
// use the primary connection without testing it again.
bool validationRuleEnabled(CQNServerConnection* connection, int action) {
    return connection != nullptr && connection->GetValidator().IsRuleEnabled(action, nullptr, connection);
}

}  // namespace

void CWyvNetDoc::OnMailTo() {
    catchForWindow(kMailClass, u"OnMailTo", [&] { MailComponent(GetRootNode()); });
}

doccmd::CommandUpdate CWyvNetDoc::OnUpdateMailTo(appframe::CommandUpdate&) {
    // Declared outside the lambda, so it keeps its default state if reading the facts throws
    // before the assignment.
    doccmd::CommandUpdate decided;
    kestrel::guardedCatch(kMailClass, u"OnUpdateMailTo", [&] {
        // The four values are matched by position, and since they are all bool a swapped pair
        // would still compile: mail program found, comparison document, has nodes, not a
        // subprotocol.
        decided = doccmd::UpdateMail(doccmd::MailFacts{!CProtocolMailer::GetMailProgram().empty(), IsDiffDocument(),
                                                       !IsEmptyDocument(), !IsSubprotocolDocument()});
    });
    return decided;
}

// Mails a node of the diagram as it stands now, unsaved edits included.
void CWyvNetDoc::MailComponent(CLinkNode* node) {
    catchForWindow(kMailClass, u"MailComponent", [&] {
        if (node == nullptr) {
            return;
        }
        // The open window's edits belong to the mailed protocol.
        if (auto* protocol = dynamic_cast<CProtocolNode*>(node)) {
            if (CWyvNetDoc* open = protocol->GetOpenSubprotocolDocument()) {
                open->UpdateProtocol();
            }
        }
        kestrel::Array<unsigned char> bytes;
        CLinkNode::XMLOptions options;
        options.purpose = 1;
        options.format = 1;
        // Comes after the open window's UpdateProtocol, or its latest edits would be left out, and
        // before Validate, so the mail holds the XML as it was before validation ran.
        node->ConstructComponentXML(bytes, options, false);
        const kestrel::WideString name = node->GetName();
        if (CQNServerConnection* own = node->GetServerConnection()) {
            // The worker thread released belongs to the node's own connection, while the
            // validation below goes through the primary one.
            own->GetValidator().ReleaseWorkerThread();
        }
        CQNServerConnection* primary = mailPrimaryConnection();
        // When the rule is off, && stops here and the component is mailed without validation. When
        // it is on, a result that ValidationAllowsMail turns down ends the command before a file
        // is prepared.
        if (validationRuleEnabled(primary, CValidationResults::ActionMailTo) &&
            !doccmd::ValidationAllowsMail(node->Validate(primary, CValidationResults::ActionMailTo, true))) {
            return;
        }
        PrepareMailFile(bytes, name.c_str());
    });
}

// Mails a component stored on the server: its bytes are fetched through the given connection by
// path, so edits in an open window play no part.
void CWyvNetDoc::MailComponent(CQNServerConnection* connection, const char16_t* path, const char16_t* name) {
    catchForWindow(kMailClass, u"MailComponent", [&] {
        if (connection == nullptr) {
            return;
        }
        const RemoteXmldbHolder database(connection);
        int version = 0;
        kestrel::WideString fullName;
        kestrel::Array<unsigned char> bytes;
        database.get().GetComponentVersion(path, -1, CXmldbSoap::NotCompressed, version, fullName, bytes);
        connection->GetValidator().ReleaseWorkerThread();
        CQNServerConnection* primary = mailPrimaryConnection();
        // The validation rewrites what it is given into its own format; the mail carries the
        // component as it is stored.
        kestrel::Array<unsigned char> validated = bytes;
        if (validationRuleEnabled(primary, CValidationResults::ActionMailTo) &&
            !doccmd::ValidationAllowsMail(
                primary->GetValidator().Validate(primary, path, CValidationResults::ActionMailTo, validated, true))) {
            return;
        }
        PrepareMailFile(bytes, name);
    });
}

void CWyvNetDoc::PrepareMailFile(const kestrel::Array<unsigned char>& bytes, const char16_t* name) {
    catchForWindow(kMailClass, u"PrepareMailFile", [&] {
        const appframe::WaitCursor wait;
        // The attachment stays in the client's temporary root: the mail program reads it after
        // xdg-email has returned, and the next start-up's clean-up removes it.
        kestrel::WideString root;
        CClientTempFiles::GetTemporaryFilePath(root);
        // Mode 0700 gives only the owning user access to the folder.
        if (!zqFile::MakeDirectory(root.c_str(), 0700)) {
            throw kestrel::Exception(u"Unable to create the temporary folder %ls", root.c_str());
        }
        // The size is tested first because bytes[0] does not exist in an empty array. Passing the
        // length keeps any zero bytes inside the content.
        const std::string content = bytes.getSize() > 0 ? std::string(reinterpret_cast<const char*>(&bytes[0]), bytes.getSize())
                                                        : std::string();
        CProtocolMailer::MailBytes(CProtocolMailer::GetMailProgram(), root.c_str(), content, name, {});
    });
}

void CWyvNetDoc::OnValidate() {
    catchForWindow(kMailClass, u"OnValidate", [&] {
        CProtocolNode* root = GetRootNode();
        if (root == nullptr) {
            return;
        }
        if (appframe::View* view = GetViewWidget()) {
            view->setFocus();
        }
        CQNServerConnection* primary = mailPrimaryConnection();
        // Returns before any marks are cleared when the rule is off or there is no primary
        // connection, so the marks of an earlier validation stay.
        if (!validationRuleEnabled(primary, CValidationResults::ActionValidate)) {
            return;
        }
        // The outermost protocol node: a subprotocol window's root lies in its parent's diagram.
        CLinkNode* node = CWyvNetUtils::GetSubNodeInTopLevelDoc(this);
        if (node == nullptr) {
            node = root;
        }
        // The marks of the last validation go, unless the search's marks are showing.
        CWyvNetDoc* searched = CWyvNetUtils::GetSearchDocument(this);
        if (searched != nullptr && !SearchResultsData::GetSearchResults().CheckShowingHighlights(searched)) {
            auto* protocol = dynamic_cast<CProtocolNode*>(node);
            if (CWyvNetDoc* owner = protocol != nullptr ? protocol->GetOwner() : nullptr) {
                // The owner's protocol is brought up to date before its highlights are cleared,
                // and the clearing is left out when it has no diagram view.
                owner->UpdateProtocol();
                if (owner->GetDiagramView() != nullptr) {
                    CWyvNetUtils::ClearHighlightsRecursive(owner);
                }
            }
        }
        primary->GetValidator().ReleaseWorkerThread();
        // The result is not used here, unlike in MailComponent, where it decides whether the mail
        // goes out.
        node->Validate(primary, CValidationResults::ActionValidate, true);
    });
}

doccmd::CommandUpdate CWyvNetDoc::OnUpdateValidate(appframe::CommandUpdate&) {
    doccmd::CommandUpdate decided;
    kestrel::guardedCatch(kMailClass, u"OnUpdateValidate", [&] {
        // Filled field by field inside the guard; with no primary connection both connected and
        // ruleEnabled are false.
        doccmd::ValidateFacts facts;
        CQNServerConnection* primary = mailPrimaryConnection();
        facts.connected = primary != nullptr;
        facts.ruleEnabled = validationRuleEnabled(primary, CValidationResults::ActionValidate);
        facts.hasNodes = !IsEmptyDocument();
        facts.running = IsRunning();
        facts.isComparison = IsDiffDocument();
        decided = doccmd::UpdateValidate(facts);
    });
    return decided;
}
