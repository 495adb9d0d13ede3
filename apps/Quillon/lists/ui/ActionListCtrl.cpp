// CActionListCtrl: clicks, Tab, drawing and ends of edits turned into calls on the cells' editors.
#include "lists/ui/ActionListCtrl.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include "core/model/QNVisualStyle.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/LibraryClasses.h"
#include "kestrel/Throw.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "lists/model/ActionListRules.h"
#include "lists/ui/FormatEditors.h"

KESTREL_DEFINE_CLASS(CActionListCtrl::ItemData, "Veltrane.CActionListCtrl::ItemData", kestrel::CountedObject)

namespace {

// Bound when the program loads, before any list makes a row.
constexpr kestrel::LibraryClass kClasses[] = {kestrel::libraryClass<CActionListCtrl::ItemData>()};
[[maybe_unused]] const bool kBound = (kestrel::bindLibraryClasses(kClasses), true);

constexpr const char16_t* kActionList = u"CActionListCtrl";

}  // namespace

CActionListCtrl::CActionListCtrl(CQNServerConnection* connection, kestrel::iComponentInfo* component, QWidget* parent)
    : CListCtrlBase(parent), m_component(component) {
    using formatvalues::EditorKind;
    m_border = std::make_unique<CBooleanValueEditor>(*this, 11);
    m_bold = std::make_unique<CBooleanValueEditor>(*this, 3);
    m_italic = std::make_unique<CBooleanValueEditor>(*this, 4);
    m_underline = std::make_unique<CBooleanValueEditor>(*this, 5);
    m_font = std::make_unique<CFontValueEditor>(*this);
    m_fontSize = std::make_unique<CFormatEditorInPlaceList>(*this, EditorKind::FontSize);
    m_fontColor = std::make_unique<CColorValueEditor>(*this, connection, EditorKind::FontColor);
    m_backgroundColor = std::make_unique<CColorValueEditor>(*this, connection, EditorKind::BackgroundColor);
    m_borderColor = std::make_unique<CColorValueEditor>(*this, connection, EditorKind::BorderColor);
    m_borders = std::make_unique<CMultiValueEditor>(*this, EditorKind::Borders);
    m_effects = std::make_unique<CMultiValueEditor>(*this, EditorKind::Effects);
    m_alignment = std::make_unique<CFormatEditorInPlaceList>(*this, EditorKind::Alignment);
    m_verticalAlignment = std::make_unique<CFormatEditorInPlaceList>(*this, EditorKind::VerticalAlignment);
    m_linkOptions = std::make_unique<CLinkOptionsValueEditor>(*this);
    m_borderWidth = std::make_unique<CFormatEditorInPlaceList>(*this, EditorKind::BorderWidth);
    m_borderStyle = std::make_unique<CFormatEditorInPlaceList>(*this, EditorKind::BorderStyle);
    m_numberFormatting = std::make_unique<CNumberFormattingValueEditor>(*this);
    m_url = std::make_unique<CUrlTypeEditor>(*this, connection);
    m_expression = std::make_unique<CExpressionEditor>(*this);
    m_string = std::make_unique<CStringEditor>(*this);
    SetNoGridLines(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CActionListCtrl::~CActionListCtrl() = default;

CFormatEditor& CActionListCtrl::MemberEditor(formatvalues::EditorKind kind, int booleanCode) {
    using formatvalues::EditorKind;
    switch (kind) {
    case EditorKind::Boolean:
        return booleanCode == 11 ? static_cast<CFormatEditor&>(*m_border)
               : booleanCode == 4 ? *m_italic
               : booleanCode == 5 ? *m_underline
                                  : *m_bold;
    case EditorKind::Font: return *m_font;
    case EditorKind::FontSize: return *m_fontSize;
    case EditorKind::FontColor: return *m_fontColor;
    case EditorKind::BackgroundColor: return *m_backgroundColor;
    case EditorKind::BorderColor: return *m_borderColor;
    case EditorKind::LinkOptions: return *m_linkOptions;
    case EditorKind::Borders: return *m_borders;
    case EditorKind::Effects: return *m_effects;
    case EditorKind::Alignment: return *m_alignment;
    case EditorKind::VerticalAlignment: return *m_verticalAlignment;
    case EditorKind::BorderWidth: return *m_borderWidth;
    case EditorKind::BorderStyle: return *m_borderStyle;
    case EditorKind::NumberFormatting: return *m_numberFormatting;
    case EditorKind::Url: return *m_url;
    case EditorKind::Expression: return *m_expression;
    case EditorKind::String:
    case EditorKind::HtmlAttributeName:
    case EditorKind::DataType: break;
    }
    return *m_string;
}

int CActionListCtrl::GetStrings(kestrel::Array<kestrel::WideString>& strings) {
    return kestrel::guarded(kActionList, u"GetStrings", [&] {
        for (int row = 0; row < GetItemCount(); ++row) {
            for (int column = 0; column < columnCount(); ++column) {
                strings.add(GetItemText(row, column));
            }
        }
        return GetItemCount();
    });
}

void CActionListCtrl::SetStrings(const kestrel::Array<kestrel::WideString>&) {}

void CActionListCtrl::Initialize(const kestrel::Array<kestrel::WideString>&) {}

bool CActionListCtrl::SetFormatEditor(int row, CFormatEditor* editor) {
    return kestrel::guarded(kActionList, u"SetFormatEditor", [&] {
        QTableWidgetItem* first = item(row, 0);
        if (first == nullptr) {
            return false;
        }
        auto* made = dynamic_cast<ItemData*>(kestrel::newInstance(ItemData::Tag()));
        if (made == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::Ptr<ItemData> record(made);
        record->editor = editor;
        first->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record.get())));
        m_records.push_back(record);
        return true;
    });
}

CFormatEditor* CActionListCtrl::GetEditor(int, int) {
    return kestrel::guarded(kActionList, u"GetEditor",
                            []() -> CFormatEditor* { throw kestrel::Exception(u"No editor for column."); });
}

bool CActionListCtrl::IsDisabled(int, int) { return false; }

int CActionListCtrl::GetSelectedRow() const { return GetFirstSelectedRow(); }

void CActionListCtrl::SetSelectedRow(int row) { SelectRow(row); }

void CActionListCtrl::RemoveSelectedRow() {
    const int row = GetSelectedRow();
    if (row < 0) {
        return;
    }
    DeleteItem(row);
    const int next = actionlist::RowAfterRemoval(row, GetItemCount());
    if (next >= 0) {
        SetSelectedRow(next);
    }
}

bool CActionListCtrl::BeginEdit(int row, int column, bool onButton, bool requireEditable) {
    return kestrel::guarded(kActionList, u"BeginEdit", [&] {
        CFormatEditor* editor = GetEditor(row, column);
        if (editor == nullptr || (requireEditable && !editor->IsEditable(row, column))) {
            return false;
        }
        m_expression->SetTitle(m_columnTitles[static_cast<std::uint32_t>(column)]);
        // An edit still open ends first, as a click or Tab ends it, so that its end does not end
        // the edit that starts here.
        if (m_activeEditor != nullptr) {
            setFocus(Qt::OtherFocusReason);
        }
        m_activeEditor = editor;
        m_activeColumn = column;
        m_activeRow = row;
        return editor->Edit(row, column, onButton);
    });
}

void CActionListCtrl::ApplyColumnWidths(const std::vector<int>& widths) {
    for (std::size_t c = 0; c < widths.size(); ++c) {
        setColumnWidth(static_cast<int>(c), widths[c]);
    }
}

void CActionListCtrl::SetRowTexts(const kestrel::Array<kestrel::WideString>& strings, int columns) {
    setRowCount(0);
    int row = -1;
    for (std::uint32_t i = 0; i < strings.getSize(); ++i) {
        const int column = static_cast<int>(i % static_cast<std::uint32_t>(columns));
        if (column == 0) {
            row = InsertItem(GetItemCount(), strings[i]);
            for (int rest = 1; rest < columns; ++rest) {
                SetItemText(row, rest, kestrel::WideString(u""));
            }
        } else {
            SetItemText(row, column, strings[i]);
        }
    }
}

void CActionListCtrl::AppendRowTexts(kestrel::Array<kestrel::WideString>& strings, int columns) const {
    for (int row = 0; row < GetItemCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            strings.add(GetItemText(row, column));
        }
    }
}

void CActionListCtrl::SetColumnWidths() {
    catchForWindow(kActionList, u"SetColumnWidths",
                   [&] { ApplyColumnWidths(actionlist::EvenColumnWidths(viewport()->width(), columnCount())); });
}

void CActionListCtrl::DoHitTest(const QPoint& point) {
    kestrel::guarded(kActionList, u"DoHitTest", [&] {
        int column = 0;
        const int row = HitTestEx(point, &column);
        if (row < 0) {
            return;
        }
        SetSelectedRow(row);
        const bool onButton = Geometry().IsPointInRect(row, column, point.x(), point.y());
        BeginEdit(row, column, onButton, true);
    });
}

CActionListCtrl::ItemData* CActionListCtrl::GetItemDataObject(int row) const {
    const QTableWidgetItem* first = row >= 0 && row < rowCount() ? item(row, 0) : nullptr;
    return first != nullptr ? reinterpret_cast<ItemData*>(first->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

const kestrel::WideString* CActionListCtrl::SetRowValue(int row, const kestrel::WideString& text) {
    ItemData* record = GetItemDataObject(row);
    if (record == nullptr) {
        return nullptr;
    }
    record->value = text.isNull() ? kestrel::WideString(u"") : text;
    return &record->value;
}

const kestrel::WideString* CActionListCtrl::GetRowValue(int row) const {
    const ItemData* record = GetItemDataObject(row);
    return record != nullptr && !record->value.isNull() ? &record->value : nullptr;
}

const kestrel::WideString* CActionListCtrl::GetRowValue(int row, int index) const {
    const ItemData* record = GetItemDataObject(row);
    if (record == nullptr || index < 0 || static_cast<std::uint32_t>(index) >= record->previousTexts.getSize()) {
        return nullptr;
    }
    return &record->previousTexts[static_cast<std::uint32_t>(index)];
}

void CActionListCtrl::SetPreviousText(int row, int index, const kestrel::WideString& text) {
    ItemData* record = GetItemDataObject(row);
    if (record == nullptr || index < 0) {
        return;
    }
    while (record->previousTexts.getSize() <= static_cast<std::uint32_t>(index)) {
        record->previousTexts.add(kestrel::WideString(u""));
    }
    record->previousTexts[static_cast<std::uint32_t>(index)] = text;
}

void CActionListCtrl::SetIsValueExpression(int row, bool flag) {
    if (ItemData* record = GetItemDataObject(row)) {
        record->isValueExpression = flag;
    }
}

bool CActionListCtrl::IsValueExpression(int row) const {
    const ItemData* record = GetItemDataObject(row);
    return record != nullptr && record->isValueExpression;
}

void CActionListCtrl::OnExpressionChangeApplied(int row, int column, const kestrel::WideString& text) {
    catchForWindow(kActionList, u"OnExpressionChangeApplied", [&] {
        kestrel::WideString line;
        ParameterUtil::MakeSingleLineText(line, text.isNull() ? u"" : text.c_str());
        SetItemText(row, column, line);
    });
}

void CActionListCtrl::endActiveEdit() {
    m_activeEditor = nullptr;
    m_activeRow = -1;
    m_activeColumn = -1;
}

void CActionListCtrl::OnEndLabelEdit(const EndLabelEdit& edit) {
    catchForWindow(kActionList, u"OnEndlabeledit", [&] {
        endActiveEdit();
        if (!edit.hasText) {
            return;
        }
        SetItemText(edit.row, edit.column, edit.text);
        if (CFormatEditor* editor = GetEditor(edit.row, edit.column)) {
            editor->OnEndEdit(edit.text, edit.row);
        }
        viewport()->update();
    });
}

void CActionListCtrl::OnEditorKey(int key, Qt::KeyboardModifiers modifiers) {
    catchForWindow(kActionList, u"OnKeyDown", [&] {
        if ((key != Qt::Key_Tab && key != Qt::Key_Backtab) || m_activeEditor == nullptr) {
            return;
        }
        const bool backwards = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) != 0;
        const auto [row, column] =
            actionlist::TabTarget(m_activeRow, m_activeColumn, GetItemCount(), columnCount(), backwards);
        // Taking the focus ends the edit in progress, with its own end notification.
        setFocus(Qt::TabFocusReason);
        BeginEdit(row, column, false, true);
    });
}

void CActionListCtrl::keyPressEvent(QKeyEvent* event) {
    // Only Tab acts, and only while an edit is active; no other key changes the list.
    OnEditorKey(event->key(), event->modifiers());
    event->accept();
}

void CActionListCtrl::mousePressEvent(QMouseEvent* event) {
    catchForWindow(kActionList, u"OnLButtonDown", [&] {
        CListCtrlBase::mousePressEvent(event);
        DoHitTest(ToList(event->position().toPoint()));
    });
}

void CActionListCtrl::resizeEvent(QResizeEvent* event) {
    CListCtrlBase::resizeEvent(event);
    catchForWindow(kActionList, u"OnSize", [&] {
        SetColumnWidths();
        viewport()->update();
    });
}

CellLook CActionListCtrl::GetCellLook(int row, int column) const {
    CellLook look;
    look.text = palette().color(QPalette::WindowText);
    look.background = palette().color(QPalette::Base);
    kestrel::guardedCatch(kActionList, u"OnCustomDraw", [&] {
        auto* self = const_cast<CActionListCtrl*>(this);
        CFormatEditor* editor = self->GetEditor(row, column);
        const bool drawnDisabled = editor != nullptr && editor->IsDrawnDisabled(row, column);
        if (row == GetSelectedRow()) {
            look.text = palette().color(QPalette::HighlightedText);
            look.background = palette().color(QPalette::Highlight);
        } else if (drawnDisabled) {
            look.background = CellColor(QNVisualStyle::Get().readOnlyBackColor);
        }
        look.buttonKind = editor != nullptr && editor->IsEditable(row, column) ? editor->GetEditStyle(row, column) : 0;
        look.colorSwatch = editor != nullptr && editor->DrawsColorSwatch();
    });
    return look;
}
