// CDataWatchMoveHelper: a diagram view's move of a data watch from one node onto another.
#pragma once

#include <vector>

class CGoObject;
class CLinkNode;
class CWyvNetView;

// Idle, or moving from StartMoving to DoneMoving; while it moves, the watch windows are not
// refreshed (the view answers IsInMovingWatch) and FinishMoving refreshes them once. The view's
// selection from before the press is kept and given back at the end.
class CDataWatchMoveHelper {
public:
    explicit CDataWatchMoveHelper(CWyvNetView* view) : m_view(view) {}

    // Takes the watch id for the next move; refused while a move is under way.
    void Reactivate(int id);
    // The source gives up its watch; nothing without a view or a source.
    void StartMoving(CLinkNode* source);
    // The target takes the watch when it has a checkpoint and no watch; otherwise the source gets
    // it back. Answers 0.
    int DoneMoving(CLinkNode* target);
    // The selection comes back, the watch windows are refreshed and the moved watch's shown.
    void FinishMoving();
    void CachePrevSelection();
    void RestorePrevSelection();

    bool IsMoving() const { return m_moving; }
    int GetWatchId() const { return m_watchId; }

private:
    CWyvNetView* m_view;
    CLinkNode* m_source = nullptr;
    int m_watchId = 35511;
    bool m_moving = false;
    std::vector<CGoObject*> m_savedSelection;
};
