// CLinkNodeProcessData: the process-time text under a node's icon after a run.
#pragma once

#include <cstdint>

#include "diagram/GoText.h"
#include "kestrel/BaseString.h"

class CFlowStatusData;
class CLinkNode;

// How long the node's component ran, as a duration or as its share of the whole run, on a
// background shaded by that share towards red; not selectable. Its colours follow each new time
// (a text changed while it is drawn would be drawn again without end). UI thread only; the status
// data is read under its lock.
class CLinkNodeProcessData : public CGoText {
public:
    // Made at the icon's width and the kit's line height, the text "0.00"; the base colour is the
    // paper's (a 0x00BBGGRR colour value).
    CLinkNodeProcessData(CLinkNode* node, CFlowStatusData* status, std::uint32_t baseColor);

    // The time (-1: none yet) shown by the mode (1 share of the run, else duration).
    void SetProcessTime(std::int64_t time, int displayMode);
    std::int64_t GetProcessTime() const { return m_processTime; }
    // Whether there is a time to show: one was given, no run is going on, or the running job
    // already reports records for the node.
    bool DisplayProcessTime() const;
    void FormatMeForDisplay(std::int64_t time, kestrel::WideString& out) const;
    static void FormatMeForPercentDisplay(double percent, kestrel::WideString& out);
    kestrel::WideString GetFlyOverHelp() const;
    // Centred under the icon's top-left corner by the rule of the text's width.
    void SetSpotLocation();

    CLinkNode* GetNode() const { return m_node; }
    // The run's status data (none before the document has run) is the document's at each update.
    void SetStatusData(CFlowStatusData* status) { m_status = status; }

protected:
    CGoObject* CreateEmpty() const override;

private:
    CLinkNodeProcessData() = default;
    double totalRunSeconds() const;
    void applyColors();

    CLinkNode* m_node = nullptr;
    CFlowStatusData* m_status = nullptr;
    std::int64_t m_processTime = -1;
    std::uint32_t m_baseColor = 0x00FFFFFF;
};
