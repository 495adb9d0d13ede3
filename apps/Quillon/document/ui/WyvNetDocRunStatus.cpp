// CWyvNetDoc: the run status that the governing document's runner keeps, as the windows read it.
#include "jobs/model/FlowStatusData.h"
#include "document/ui/WyvNetDocPrivate.h"
#include "jobs/model/ProtocolRunner.h"
#include "document/ui/WyvNetDocRunSide.h"
#include "kestrelCore/Exception.h"

// Reading never makes a runner: a document that never ran has no run status.
CFlowStatusData* CWyvNetDoc::GetRunStatusData() {
    CWyvNetDoc* governing = GetGoverningDocument();
    if (governing->d->m_runStatus != nullptr) {
        return governing->d->m_runStatus;
    }
    return governing->d->m_run.side != nullptr ? &governing->d->m_run.side->GetRunner().GetRunStatusData() : nullptr;
}

bool CWyvNetDoc::IsRunning() {
    try {
        const CFlowStatusData* data = GetRunStatusData();
        return data != nullptr && data->IsRunning();
    } catch (kestrel::Exception& e) {
        e.catchClass(u"CWyvNetDoc", u"IsRunning");
    }
    return false;
}
