// CFormatTypeEditor: the element's types from the server, and the value editor each one selects.
#include "lists/ui/FormatTypeEditor.h"

#include "kestrelCore/CatchProtocol.h"
#include "lists/ui/ActionListCtrl.h"
#include "shell/model/DataObjectDefaults.h"

namespace {

// Turns a format type name into the value editor a list row uses. The types come from one server
// lookup, made on first need and kept in m_types, which then answers the questions about names.
// When a type is chosen, OnEndEdit calls ApplyEditor, which picks one of the list's member
// editors, gives it the values valid for the type and attaches it to the row; OnEndEdit then
// writes that editor's default into the row.
constexpr const char16_t* kTypeEditor = u"CFormatTypeEditor";

// A null string becomes an empty one, so the constructor stores text that can be handed to the
// lookup by pointer.
const char16_t* textOrEmpty(const kestrel::WideString& text) { return text.isNull() ? u"" : text.c_str(); }

}  // namespace

CFormatTypeEditor::CFormatTypeEditor(CActionListCtrl& list, const kestrel::WideString& parameterName,
                                     const kestrel::WideString& componentGuid)
    : CFormatEditorInPlaceList(list, formatvalues::EditorKind::String),
      m_parameterName(textOrEmpty(parameterName)),
      m_componentGuid(textOrEmpty(componentGuid)) {}

const CFormatEditor::Texts& CFormatTypeEditor::GetInitilaizedItems() {
    // The explicit return type keeps this a reference to the list held in m_types; without it the
    // lambda would return a copy, and the caller a reference to a temporary.
    return kestrel::guarded(kTypeEditor, u"GetInitilaizedItems", [&]() -> const Texts& {
        if (!m_types.IsBuilt()) {
            Texts entries;
            GetDataObjectDefaults(u"Format", m_componentGuid.c_str(), m_parameterName.c_str(), entries);
            m_types.Build(entries);
        }
        return m_types.Types();
    });
}

void CFormatTypeEditor::GetItems(Texts& items) {
    kestrel::guarded(kTypeEditor, u"GetItems", [&] { items = GetInitilaizedItems(); });
}

kestrel::WideString CFormatTypeEditor::GetValidFormatValues(const kestrel::WideString& type) const {
    return m_types.GetValidFormatValues(type);
}

bool CFormatTypeEditor::IsValidFormat(const kestrel::WideString& type) {
    return kestrel::guarded(kTypeEditor, u"IsValidFormat", [&] {
        // Called for its side effect: the types must be built before m_types is asked about them.
        GetInitilaizedItems();
        return m_types.IsValidFormat(type);
    });
}

bool CFormatTypeEditor::IsImage() {
    return kestrel::guarded(kTypeEditor, u"IsImage", [&] {
        GetInitilaizedItems();
        return m_types.IsImage();
    });
}

bool CFormatTypeEditor::IsLine() {
    return kestrel::guarded(kTypeEditor, u"IsLine", [&] {
        GetInitilaizedItems();
        return m_types.IsLine();
    });
}

void CFormatTypeEditor::MapFormatType(const kestrel::WideString& type, kestrel::WideString& mapped) {
    kestrel::guarded(kTypeEditor, u"MapFormatType", [&] {
        GetInitilaizedItems();
        mapped = m_types.MapFormatType(type);
    });
}

void CFormatTypeEditor::mapToFormatType(const kestrel::WideString& name, kestrel::WideString& mapped) {
    kestrel::guarded(kTypeEditor, u"mapToFormatType", [&] {
        // For a name that is not valid, mapped keeps whatever the caller had in it.
        if (m_types.IsValidFormat(name)) {
            mapped = name;
        }
    });
}

bool CFormatTypeEditor::IsDrawnDisabled(int row, int column) {
    return kestrel::guarded(kTypeEditor, u"IsDrawnDisabled", [&] { return m_list.IsDisabled(row, column); });
}

CFormatEditor* CFormatTypeEditor::ApplyEditor(const kestrel::WideString& type, int row) {
    return kestrel::guarded(kTypeEditor, u"ApplyEditor", [&] {
        int code = 0;
        CFormatEditor& editor = m_list.MemberEditor(CFormatTypeList::EditorFor(type, code), code);
        editor.SetValidItems(GetValidFormatValues(type));
        m_list.SetFormatEditor(row, &editor);
        return &editor;
    });
}

void CFormatTypeEditor::OnEndEdit(const kestrel::WideString& type, int row) {
    kestrel::guarded(kTypeEditor, u"OnEndEdit", [&] {
        // The editor goes first because the default comes from it; if the type is unknown the
        // failure leaves here and the row's value is not touched.
        CFormatEditor* editor = ApplyEditor(type, row);
        editor->SetInternalText(row, 1, editor->GetDefaultValue());
    });
}
