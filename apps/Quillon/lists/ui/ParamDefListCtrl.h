// CParamDefListCtrl: the table of a parameter's metadata (Name, Value) on the metadata page.
#pragma once

#include <QtCore/QPointer>

#include "lists/model/ParamDefListRules.h"
#include "lists/ui/InPlaceComboList.h"
#include "lists/ui/ListCtrlBase.h"

// Names are typed with the type-ahead combo over the predefined metadata names and checked before
// the page stores them; a value is typed, or picked from its legal values through the cell's
// button. Rows with reserved names are shaded and not edited. A first click selects a row, a
// second click on one of its cells edits that cell.
class CParamDefListCtrl : public CListCtrlBase, public InPlaceComboOwner {
    Q_OBJECT

public:
    // The suggestions are every predefined metadata name of the primary server.
    explicit CParamDefListCtrl(CParamDefListOwner* owner, QWidget* parent = nullptr);
    // The same with the names the page already has.
    CParamDefListCtrl(CParamDefListOwner* owner, const kestrel::Array<kestrel::WideString>& suggestions,
                      QWidget* parent = nullptr);

    int GetSelectedRow() const { return GetFirstSelectedRow(); }
    bool DeleteItem(int row) override;
    kestrel::WideString GetCellValue(int row, int column) const;
    void EditCell(int row, int column, const MetaDataRow& item, bool useList);
    void GetMetaDataItem(int row, MetaDataRow& item) const;
    void SetMetaDataItem(int row, const MetaDataRow& item);
    void OnParentMoved();
    void OnParentCanceled();
    bool IsRowDisabled(int row) const;

    void SetActiveCombo(CInPlaceComboList* combo) override { m_activeCombo = combo; }
    CInPlaceComboList* ActiveCombo() const { return m_activeCombo; }
    const kestrel::Array<kestrel::WideString>& Suggestions() const { return m_suggestions; }
    const SelectionFlags& LegalValueFlags() const { return m_legalFlags; }

    void OnEndLabelEdit(const EndLabelEdit& edit) override;
    void OnInPlaceComboListNotify(std::unique_ptr<InPlaceComboResult> result) override;

protected:
    CellLook GetCellLook(int row, int column) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCellValueChanged(int row, int column, int flags, const kestrel::WideString* text, int nextRow,
                            int nextColumn);
    void HandleClickInCell(int row, int column, const QPoint& listPoint);
    int GetIcon(int row, int column) const;
    void UpdateParent();

    CParamDefListOwner* m_owner;
    kestrel::Array<kestrel::WideString> m_suggestions;
    kestrel::Array<kestrel::WideString> m_legalValues;
    SelectionFlags m_legalFlags;
    QPointer<CInPlaceComboList> m_activeCombo;
};
