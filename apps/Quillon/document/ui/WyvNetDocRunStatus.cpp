// CWyvNetDoc: the run status that the governing document's runner keeps, as the windows read it.
#include "FlowStatusData.h"
#include "WyvNetDoc.h"

CFlowStatusData* CWyvNetDoc::GetRunStatusData() { return GetGoverningDocument()->m_runStatus; }

bool CWyvNetDoc::IsRunning() {
    const CFlowStatusData* data = GetRunStatusData();
    return data != nullptr && data->IsRunning();
}
