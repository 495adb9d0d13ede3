// The parameter panes: Parameters, Implementation, Runtime, Information and Debug Parameters, each
// with its grid and the grey instruction shown when there is nothing to show.
#pragma once

#include <functional>
#include <memory>

#include "grids/ui/PropertyGridBase.h"
#include "frame/ui/WyvNetCaptionPane.h"

class CLinkGridNode;
class CParamPropertyGridBase;
class QLabel;
namespace parampanes {
struct PaneTexts;
enum class ActiveDocument : std::int32_t;
}  // namespace parampanes

// The base of the five panes: it hands the frame's node to its grid and the grid's notifications
// (message 35301) back to the grid.
class CParamPaneBase : public iWyvNetCaptionPane, public iGridOwner {
    Q_OBJECT

public:
    // What the panes ask of the designer around them: whether the active diagram view is restoring
    // its own selection (then no pane changes its node) and which kind of document is active. The
    // diagram view installs them; until then no view restores and a diagram counts as active.
    static void SetSelectionRestoringQuery(std::function<bool()> query);
    static void SetActiveDocumentQuery(std::function<parampanes::ActiveDocument()> query);

    CParamPaneBase(int id, kestrel::WideString helpTopic);
    ~CParamPaneBase() override;

    void OnInitialUpdate() override;
    bool SetLinkNode(CLinkNode* node) override;
    bool ResetLinkNode() override { return false; }
    int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) override;

    // Reloads the rows.
    virtual void Refresh();
    void UpdateInstruction();
    void PositionInstruction();

    CParamPropertyGridBase* Grid() const { return m_grid; }
    QLabel* Instruction() const { return m_instruction; }
    CLinkNode* CurrentNode() const { return m_node; }
    const parampanes::PaneTexts& Texts() const { return *m_texts; }

protected:
    virtual CParamPropertyGridBase* MakeGrid() = 0;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool IsRealSelection() const;
    void InitInstruction();

    const parampanes::PaneTexts* m_texts;
    CLinkNode* m_node = nullptr;
    std::unique_ptr<CLinkGridNode> m_gridNode;
    CParamPropertyGridBase* m_grid = nullptr;
    QLabel* m_instruction = nullptr;
    bool m_initialized = false;
};

// The ordinary parameters; shown (not activated) when it takes a node.
class CParamRegularPane : public CParamPaneBase {
    Q_OBJECT
public:
    explicit CParamRegularPane(kestrel::WideString helpTopic);
    bool SetLinkNode(CLinkNode* node) override;
    // Alt double-click on a node: opens the first row of that type; true when one was found or no
    // node is shown.
    bool EditFirstParameterOfType(const char16_t* type);
    void SelectFirstRow();

protected:
    CParamPropertyGridBase* MakeGrid() override;
};

// The user-interface implementation parameters; its tab shows only for a component that has one.
class CParamImplPane : public CParamPaneBase {
    Q_OBJECT
public:
    explicit CParamImplPane(kestrel::WideString helpTopic);
    bool SetLinkNode(CLinkNode* node) override;
    bool ShowTab(CLinkNode* node) override;
    void Refresh() override;
    // After a component was added: the Parameters tab comes to the front, unless the setting
    // "ShowParameterTabOnAddComponent" is 0.
    void ShowParamTab();

protected:
    CParamPropertyGridBase* MakeGrid() override;
};

class CParamRuntimePane : public CParamPaneBase {
    Q_OBJECT
public:
    explicit CParamRuntimePane(kestrel::WideString helpTopic);

protected:
    CParamPropertyGridBase* MakeGrid() override;
};

class CParamInfoPane : public CParamPaneBase {
    Q_OBJECT
public:
    explicit CParamInfoPane(kestrel::WideString helpTopic);

protected:
    CParamPropertyGridBase* MakeGrid() override;
};

class CDebugParametersPane : public CParamPaneBase {
    Q_OBJECT
public:
    explicit CDebugParametersPane(kestrel::WideString helpTopic);

protected:
    CParamPropertyGridBase* MakeGrid() override;
};

// The pane of one of the five ids, null for any other id.
iWyvNetCaptionPane* CreateParameterPane(int id, kestrel::WideString helpTopic);
