// The explorer's Schedule Protocol: the protocol read from the database for its run parameters,
// the schedule dialog, and the task sent to the scheduler on OK.
#include "shell/ui/ScheduleProtocol.h"

#include <QtWidgets/QWidget>

#include "appframe/Text.h"
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"
#include "frame/model/WyvNetPaneTable.h"
#include "connection/model/ServerList.h"
#include "frame/ui/MainFrame.h"
#include "jobs/ui/JobPane.h"
#include "jobs/ui/JobScheduleDlg.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "lists/model/ProtocolLinkValue.h"
#include "shell/ui/GridDialogs.h"
#include "zqbaseclient/PropertyCollection.h"

namespace scheduleprotocol {

kestrel::Ptr<kestrel::iPropertyCollection> RunParametersOf(const kestrel::iPropertyCollection& protocolParameters) {
    const std::vector<protocollink::LinkGridRow> rows = protocollink::LinkGridRows(protocolParameters);
    if (rows.empty()) {
        return kestrel::Ptr<kestrel::iPropertyCollection>();
    }
    kestrel::Ptr<kestrel::iPropertyCollection> parameters(CPropertyCollection::newInstance());
    for (const protocollink::LinkGridRow& row : rows) {
        parameters->define(row.name.c_str(), row.value.c_str(), 0);
    }
    return parameters;
}

void ScheduleProtocol(const ComponentDefStruct& item, QWidget* parent) {
    if (!item.isProtocol || item.isSubprotocol || item.isFolder) {
        return;
    }
    kestrel::Exception::debug(VLT_JobSchedulingDebugTarget, u"CExplorerPane::ScheduleJob: m_fullPathName = %ls",
                              item.path.isNull() ? u"" : item.path.c_str());
    const kestrel::Ptr<CQNServerConnection> connection = CQNServerList::GetInstance().GetServerConnection(0);
    if (connection.get() == nullptr) {
        return;
    }
    // The protocol as stored: its parameters are what a scheduled run may set.
    kestrel::Ptr<kestrel::iComponentInfo> protocol;
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
    if (DatabaseComponentLoader(item.connection.get())(item.path, protocol) && protocol.get() != nullptr &&
        protocol->getParameterValues() != nullptr) {
        parameters = RunParametersOf(*protocol->getParameterValues());
    }
    kestrel::WideString title;
    title.format(u"Schedule '%ls'", item.name.isNull() ? u"" : item.name.c_str());
    CJobScheduleDlg dialog(item.name, connection->GetServerTimeZoneDifference(), parent);
    dialog.setWindowTitle(appframe::toQString(title));
    dialog.SetRunParameters(parameters);
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return;
    }
    dialog.SendTaskToServer(nullptr, item.path.c_str(), *connection);
    // The Jobs pane shows the new task at its next pass, which starts now.
    CMainFrame* frame = CMainFrame::Find();
    if (auto* jobs = dynamic_cast<CJobPane*>(frame != nullptr ? frame->GetWyvNetPane(WyvNetPanes::Jobs, 0) : nullptr)) {
        jobs->TriggerWorkerThreads();
    }
}

}  // namespace scheduleprotocol
