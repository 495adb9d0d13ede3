// The web-service results list: rows from and to the result specification.
#include "lists/ui/WebExportsListCtrl.h"

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/WSResultSpec.h"

namespace {

// Carries the export items of a result specification into rows and back. Initialize creates the
// columns, fills them through SetStrings and sizes them last. Edits stay in the rows until
// GetStrings clears the specification it is given and rebuilds it from them, narrowing each type
// text to single bytes on the way.
constexpr const char16_t* kExportsList = u"CWebExportsListCtrl";

// Checks one UTF-16 unit at a time: 0xE9 passes as one byte, while 0x142 (322) throws instead of
// being cut to 0x42. A null text gives an empty result.
kestrel::NarrowString narrowType(const kestrel::WideString& type) {
    kestrel::NarrowString out("");
    for (std::uint32_t i = 0; !type.isNull() && i < type.getLength(); ++i) {
        const char16_t c = type.c_str()[i];
        if (c > 255) {
            throw kestrel::Exception(u"Unable to convert character 0x%x", static_cast<unsigned>(c));
        }
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

CWebExportsListCtrl::CWebExportsListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component,
                                         QWidget* parent)
    : CTwoColumnActionList(connection, component, parent, kExportsList, 0.6), m_dataTypeEditor(*this) {}

void CWebExportsListCtrl::Initialize(const CWSResultSpec& spec) {
    kestrel::guarded(kExportsList, u"Initialize", [&] {
        AddColumns(u"Name", u"Type", u"Web Service Results");
        SetStrings(spec);
        SetColumnWidths();
    });
}

void CWebExportsListCtrl::SetStrings(const CWSResultSpec& spec) {
    kestrel::guarded(kExportsList, u"SetStrings", [&] {
        setRowCount(0);
        const std::uint32_t n = spec.GetNumExportDataItems();
        // A lone item without a name stands for an empty list. The old rows are already gone here,
        // so the list ends up empty.
        if (n == 1 && spec.GetExportDataItemName(0).isEmpty()) {
            return;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            kestrel::WideString type;
            spec.GetAbbreviatedExportDataItemType(i, type);
            AddNewRow(spec.GetExportDataItemName(i), type);
        }
    });
}

void CWebExportsListCtrl::GetStrings(CWSResultSpec& spec) {
    kestrel::guarded(kExportsList, u"GetStrings", [&] {
        spec.ClearAllDataInfo();
        for (int row = 0; row < GetItemCount(); ++row) {
            // Converted before the name is tested, so a type character above 255 fails the call
            // even in a row without a name.
            const kestrel::NarrowString type = narrowType(GetItemText(row, 1));
            const kestrel::WideString name = GetItemText(row, 0);
            if (!name.isEmpty()) {
                spec.AddExportDataItem(name.c_str(), type.c_str(), true);
            }
        }
    });
}

CFormatEditor& CWebExportsListCtrl::ColumnEditor(int column) {
    // The cast gives both branches the common base type, so the expression yields a reference to
    // the editor itself.
    return column == 0 ? static_cast<CFormatEditor&>(StringEditor()) : m_dataTypeEditor;
}
