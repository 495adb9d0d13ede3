// CDocumentStateSource and CRecoveryHost: states built from documents, recovered files reopened as
// documents, and the recovery question.
#include "document/ui/ClientStateDocuments.h"

#include "document/ui/AutoRecoverDlg.h"
#include "jobs/model/FlowStatusData.h"
#include "nodes/ui/ProtocolNode.h"
#include "document/ui/WyvNetDoc.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/iComponentInfo.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

constexpr const char16_t* kClass = u"QNClientState";

}  // namespace

kestrel::WideString CDocumentStateSource::GetStateID() {
    return m_document != nullptr ? m_document->GetStateID() : kestrel::WideString();
}

bool CDocumentStateSource::ConstructProtocolState(CQNProtocolState& state) {
    return CQNClientStateUtils::ConstructProtocolState(m_document, state);
}

// Defined here, beside the documents it reads; its siblings write and remove files in the model.
bool CQNClientStateUtils::ConstructProtocolState(CWyvNetDoc* document, CQNProtocolState& state) {
    return kestrel::guardedCatch(kClass, u"CQNClientStateUtils::ConstructProtocolState", [&] {
        if (document == nullptr || document->GetRootNode() == nullptr) {
            kestrel::throwNullDereference();
        }
        document->UpdateProtocol();
        CProtocolNode* root = document->GetRootNode();
        state.id = document->GetStateID();
        state.displayName = root->GetDisplayName();
        if (state.displayName == u"New Protocol") {
            state.displayName = root->GetName();
        }
        // A protocol never saved to the database carries the GUID of a new protocol.
        state.databasePath = root->GetGUID().equalsNoCase(VLT_ProtocolGUID) ? kestrel::WideString(u"")
                                                                            : root->GetComponentPath();
        state.flag = (document->isModified() ? CQNClientStateUtils::FlagModified : 0) |
                     (document->IsInDesignMode() ? CQNClientStateUtils::FlagDesignMode : 0);
        // The job of the last run, so that a recovered window follows its job again; a window never
        // run has no run data, and none is made for it here.
        if (const CFlowStatusData* run = document->GetRunStatusData()) {
            state.jobId = run->GetJobId();
        }
        if (document->GetSourceVersion() >= -2 && root->GetProtocolInfo() != nullptr) {
            state.version = static_cast<int>(root->GetProtocolInfo()->getVersion());
        }
        kestrel::CXMLWriterFunctions().WriteToBuffer(state.xml, root->GetComponentInfo(), false, nullptr);
    });
}

// Yes and No end the dialog with their codes, its close box with No's; a dialog ended for a
// termination request answers neither.
iClientStateHost::RecoveryAnswer CRecoveryHost::AskToRecover(int count) {
    CAutoRecoverDlg dialog(count, nullptr);
    switch (dialog.DoModal()) {
    case CQuillonBaseDlg::IDOK:
        return RecoveryAnswer::Recover;
    case CQuillonBaseDlg::IDCANCEL:
        return RecoveryAnswer::Discard;
    default:
        return RecoveryAnswer::Unanswered;
    }
}

std::unique_ptr<iClientStateDocument> CRecoveryHost::ReopenProtocol(const kestrel::WideString& xmlPath,
                                                                    const CQNStatsRecord* stats) {
    return kestrel::guarded(kClass, u"ReopenProtocol", [&]() -> std::unique_ptr<iClientStateDocument> {
        CWyvNetDoc* document = m_opener ? m_opener(xmlPath) : nullptr;
        if (document == nullptr) {
            return nullptr;
        }
        if (stats != nullptr && !document->IsSubprotocolDocument()) {
            ApplyStats(document, *stats);
        }
        return std::make_unique<CDocumentStateSource>(document);
    });
}

void CRecoveryHost::ApplyStats(CWyvNetDoc* document, const CQNStatsRecord& stats) {
    if (!stats.databasePath.isEmpty()) {
        document->SetTitle(stats.databasePath.c_str());
    } else if (!stats.displayName.isEmpty()) {
        document->SetTitle(stats.displayName.c_str());
    }
    if ((stats.flag & CQNClientStateUtils::FlagModified) != 0) {
        document->SetModifiedFlag(true);
    }
    if ((stats.flag & CQNClientStateUtils::FlagDesignMode) != 0) {
        document->ChangeWorkingMode(1, true, false);
    }
    if (stats.version != -1) {
        if (CProtocolNode* root = document->GetRootNode(); root != nullptr && root->GetProtocolInfo() != nullptr) {
            root->GetProtocolInfo()->setVersion(static_cast<std::uint32_t>(stats.version));
        }
        document->SetSourceVersion(stats.version);
    }
    // The window follows the job of its last run again, so that its next saved state keeps it.
    if (!stats.jobId.isEmpty()) {
        CFlowStatusData& run = document->GetStatusData();
        run.SetConnection(document->GetServerConnection());
        run.SetJob(stats.jobId.c_str(), run.GetJobUrl().c_str());
    }
    // The title shows the modified mark again.
    document->SetTitle(document->GetTitle().c_str());
}
