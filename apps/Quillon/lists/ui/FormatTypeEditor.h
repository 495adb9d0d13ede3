// CFormatTypeEditor: the editor of a format list's type column. It knows the format types the
// element offers (the server's "Format" options for its component and format parameter) and gives
// a row the value editor of the type chosen, with that editor's default as the row's value.
#pragma once

#include "lists/model/FormatTypeRules.h"
#include "lists/ui/FormatEditors.h"

class CFormatTypeEditor : public CFormatEditorInPlaceList {
public:
    CFormatTypeEditor(CActionListCtrl& list, const kestrel::WideString& parameterName,
                      const kestrel::WideString& componentGuid);

    kestrel::WideString GetDefaultValue() override { return kestrel::WideString(u"Font"); }
    // The row takes the type's value editor and its default value.
    void OnEndEdit(const kestrel::WideString& type, int row) override;
    // The type cell is never started by a click or Tab of the list and shows no button.
    bool IsEditable(int, int) override { return false; }
    bool IsDrawnDisabled(int row, int column) override;
    int GetEditStyle(int, int) override { return 0; }

    // The type's value editor given to the row (a fresh row record); "Unknown format type: %ls"
    // for a name outside the table, and the row keeps its editor.
    CFormatEditor* ApplyEditor(const kestrel::WideString& type, int row);
    // The types, built on the first call from the server's options; a failed lookup passes on and
    // is tried again next time.
    const Texts& GetInitilaizedItems();
    kestrel::WideString GetValidFormatValues(const kestrel::WideString& type) const;
    bool IsValidFormat(const kestrel::WideString& type);
    bool IsImage();
    bool IsLine();
    void MapFormatType(const kestrel::WideString& type, kestrel::WideString& mapped);
    void mapToFormatType(const kestrel::WideString& name, kestrel::WideString& mapped);
    void SetShowDotColor() { m_types.SetShowDotColor(); }
    void SetShowLinkOptions(bool on) { m_types.SetShowLinkOptions(on); }
    bool GetShowDotColor() const { return m_types.GetShowDotColor(); }
    bool GetShowLinkOptions() const { return m_types.GetShowLinkOptions(); }

protected:
    void GetItems(Texts& items) override;

private:
    kestrel::WideString m_parameterName;
    kestrel::WideString m_componentGuid;
    CFormatTypeList m_types;
};
