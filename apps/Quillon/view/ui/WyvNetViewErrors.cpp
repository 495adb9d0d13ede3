// CWyvNetView: the run-error command of the diagram.
#include "view/ui/WyvNetViewPrivate.h"
#include "nodes/ui/ViewCommands.h"
#include "appframe/CommandTable.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

constexpr appframe::CommandId kShowDeepestErrorCommand = viewcommands::ShowDeepestError.id;

}  // namespace

void CWyvNetView::InstallErrorCommands(appframe::CommandTable& commands) {
    commands.onCommand(kShowDeepestErrorCommand, [this] { OnFindAndShowDeepestError(); });
}
