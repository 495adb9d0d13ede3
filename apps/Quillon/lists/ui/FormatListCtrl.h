// CFormatListCtrl: the format rows of a report element, three cells each (Format, Value,
// Condition), the user's own rows first and, greyed below them, the rows of the chosen style.
// Editing a style row's value offers an own row that overrides it; every change reaches the
// preview.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "lists/ui/ActionListCtrl.h"
#include "lists/ui/FormatTypeEditor.h"

class iFormatPreview;
namespace kestrel {
class Stylesheet;
}

class CFormatListCtrl : public CActionListCtrl {
    Q_OBJECT

public:
    using Texts = kestrel::Array<kestrel::WideString>;

    // The parameter name and component identity choose the format types offered; the stylesheet
    // gives the style rows (not owned; may be null: then a style has no rows).
    CFormatListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                    const kestrel::WideString& parameterName, const kestrel::WideString& componentGuid,
                    kestrel::Stylesheet* stylesheet, QWidget* parent = nullptr);

    // The selected own row moves; a style row never moves, nor does an own row into the style rows.
    bool MoveCurrentSelectionUp();
    bool MoveCurrentSelectionDown();

    int GetStrings(Texts& strings) override;
    void Initialize(const Texts& rows) override;
    CFormatEditor* GetEditor(int row, int column) override;
    bool IsDisabled(int row, int column) override;
    bool BeginEdit(int row, int column, bool onButton, bool requireEditable) override;
    void SetColumnWidths() override;
    void OnEndLabelEdit(const EndLabelEdit& edit) override;

    void AddNewRow();
    void OnDeleteRow(int row);
    void ResetToDefaults();
    void ToggleIsValueExpression();
    void SetStyle(const kestrel::WideString& style);
    // Not owned; set once the preview's page has loaded.
    void SetFormatPreview(iFormatPreview* preview);
    int GetOwnRowCount() const;
    bool IsStyleRow(int row) const;
    const kestrel::WideString& StyleName() const { return m_styleName; }
    CFormatTypeEditor& TypeEditor() { return m_typeEditor; }

private:
    void AddStrings(const Texts& rows);
    void RefreshFormatPreview();
    kestrel::WideString CellText(int row, int column);

    CFormatTypeEditor m_typeEditor;
    int m_ownRows = -1;
    kestrel::WideString m_styleName{u""};
    kestrel::Stylesheet* m_stylesheet;
    iFormatPreview* m_preview = nullptr;
};
