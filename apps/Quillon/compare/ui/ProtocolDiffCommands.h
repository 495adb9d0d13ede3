// CProtocolDiffCommands: the comparison commands of the protocol windows in a command table.
#pragma once

#include <functional>

#include "document/ui/DocumentCommands.h"

class CChildDiffFrame;

class CProtocolDiffCommands {
public:
    // The document of the active protocol window, and where an update's tooltip goes, as the
    // document's own commands take them.
    using ActiveDocument = documentcommands::ActiveDocument;
    using TooltipSink = documentcommands::TooltipSink;
    using ActiveDiffFrame = std::function<CChildDiffFrame*()>;

    // 33980 and 33984 compare the active protocol window with its database version, 33998 switches
    // between a protocol window and its comparison, 34003 and 34004 step to the previous and next
    // difference of the active comparison window.
    static void Install(appframe::CommandTable& commands, ActiveDocument activeDocument, ActiveDiffFrame activeDiff,
                        TooltipSink tooltips);

    // The rules' facts of a document: whether its governing document's view has a comparison.
    static bool GoverningHasComparison(CWyvNetDoc* doc);
    static void OnCompareProtocols(CWyvNetDoc* doc);
    static void OnSwitchView(CWyvNetDoc* doc, CChildDiffFrame* activeDiff);
    // direction 0 previous, 1 next: the active comparison window gets message 32892.
    static void OnChange(CChildDiffFrame* activeDiff, int direction);
};
