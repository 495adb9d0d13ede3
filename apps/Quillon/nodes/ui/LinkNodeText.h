// CLinkNodeText: a node's name label, renamed in place.
#pragma once

#include "diagram/GoText.h"

class CLinkNode;

// The label under a node's icon. A click on the label of a selected node edits it in place (the
// kit's rule) while the view allows label editing; the edit is the undo step "Set Display Name",
// allowed while the protocol runs. A text that is not empty and differs becomes the node's display
// name and its component's; an empty one leaves the name as it was. UI thread only.
class CLinkNodeText : public CGoText {
public:
    static constexpr const char16_t* RenameStep = u"Set Display Name";

    CLinkNodeText(CLinkNode* node, QPoint location, QSize size, const QString& faceName, int height);

    CLinkNode* GetNode() const { return m_node; }
    bool IsEditingName() const { return m_editing; }

    void DoStartEdit(CGoView* view, QPoint point) override;
    void DoEndEdit(CGoView* view) override;
    // Losing the selection ends a rename under way in that view (what was typed is kept).
    void LostSelection(CGoSelection* selection) override;
    // Measured at the zoom of the view of the node's document, so that the label fits the text
    // as that view draws it.
    int GetMeasureScale() const override;
    // A copy is not being edited and belongs to no node until its node takes it.
    CGoObject* Copy() const override;

protected:
    CGoObject* CreateEmpty() const override;
    bool AcceptEditedText(const QString& oldText, const QString& newText) override;

private:
    CLinkNodeText() = default;

    CLinkNode* m_node = nullptr;
    bool m_editing = false;
};
