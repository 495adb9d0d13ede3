// CWebExportsListCtrl: the exported results of a web-service protocol, one row per item with its
// name and data type, read from and written back to a result specification.
#pragma once

#include "lists/ui/FormatEditors.h"
#include "lists/ui/TwoColumnActionList.h"

class CWSResultSpec;

class CWebExportsListCtrl : public CTwoColumnActionList {
    Q_OBJECT

public:
    CWebExportsListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent = nullptr);

    using CTwoColumnActionList::GetStrings;
    using CTwoColumnActionList::Initialize;
    using CTwoColumnActionList::SetStrings;
    // The columns "Name" and "Type", then the rows of the specification.
    void Initialize(const CWSResultSpec& spec);
    // One row per export item; a single item with an empty name gives none.
    void SetStrings(const CWSResultSpec& spec);
    // The specification's items replaced by the rows with a name, in order; a type character
    // beyond 8 bits fails with "Unable to convert character 0x%x".
    void GetStrings(CWSResultSpec& spec);
    // A new "String" row whose name is edited at once.
    void OnAddRow() { AddRowAndEdit(kestrel::WideString(u""), kestrel::WideString(u"String")); }

protected:
    // Names are typed; types are chosen from the data types.
    CFormatEditor& ColumnEditor(int column) override;

private:
    CDataTypeValueEditor m_dataTypeEditor;
};
