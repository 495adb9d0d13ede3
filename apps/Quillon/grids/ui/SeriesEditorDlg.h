// CSeriesEditorDlg: the groups of a series parameter duplicated, removed, reordered and edited on a
// private copy.
#pragma once

#include "dialogs/ui/QuillonBaseDlg.h"
#include "grids/model/SeriesGroups.h"
#include "grids/ui/PropertyGridBase.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

class CSingleParamPropertyGrid;
class QLabel;
class QToolButton;
class iGridNode;

// Opened for the series parameter of a component node; the component is only read. DoModal answers
// IDOK, IDCANCEL, or kCannotEdit when the series is no sound array of groups (the reason was shown).
// After IDOK the owner writes the groups "<root> 1" to "<root> <count>" of GetWorkingCollection back
// as one undo step.
class CSeriesEditorDlg : public CQuillonBaseDlg, private iGridOwner {
    Q_OBJECT

public:
    static constexpr int kCannotEdit = 3;
    static constexpr int IDC_DESCRIPTION = 1177;
    static constexpr int IDC_DUPLICATE = 1927;
    static constexpr int IDC_REMOVE = 1928;
    static constexpr int IDC_MOVE_UP = 1929;
    static constexpr int IDC_MOVE_DOWN = 1930;
    static constexpr int IDC_GRID = 1926;

    CSeriesEditorDlg(iGridNode* node, kestrel::iPropertyCollection* parameters, int gridMode,
                     const kestrel::WideString& seriesName, QWidget* parent = nullptr);
    ~CSeriesEditorDlg() override;

    kestrel::Ptr<kestrel::iPropertyCollection> GetWorkingCollection() const { return m_groups.Collection(); }
    const kestrel::WideString& GetGroupRoot() const { return m_groups.Root(); }
    int GetGroupCount() const { return m_groups.Count(); }
    CSingleParamPropertyGrid* GetGrid() const { return m_grid; }
    // The caption of the selected row, empty when none.
    kestrel::WideString SelectedName() const;
    void SelectGroup(const kestrel::WideString& name);

    void OnCloneSeries();
    void OnRemoveSeries();
    void OnMoveSeriesUp();
    void OnMoveSeriesDown();
    void OnOK() override;
    void OnCancel() override;
    using CQuillonBaseDlg::DoHelp;
    void DoHelp() override;

protected:
    bool OnInitDialog() override;

private:
    int OnGridMessage(CPropertyGridBase& grid, int code, grids::PropertyGridItem* item) override;
    QToolButton* AddToolButton(int id, const QString& tip, int icon, int x);
    void Reload(const kestrel::WideString& select);
    void UpdateButtons();
    template <class Body>
    void RunCommand(const char16_t* method, Body&& body);

    iGridNode* m_node;
    kestrel::iPropertyCollection* m_parameters;
    kestrel::WideString m_seriesName;
    CSeriesGroups m_groups;
    CSingleParamPropertyGrid* m_grid;
    QLabel* m_description;
};
