// CProtocolLinkPropertyGrid: rows from the protocol's parameters or from a link value, values as
// expressions, and the pairs the link value is written from.
#include "grids/ui/ProtocolLinkPropertyGrid.h"

#include <memory>
#include <set>
#include <vector>

#include "appframe/Text.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridItemFlags.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "lists/model/ProtocolLinkValue.h"

namespace {

// Shows a protocol's parameters as rows of name and value, and turns the rows back into the flat
// list a link stores. Rows come from the held property collection (LoadGrid, AddParameterItem) or
// from a link value (AddParameters), and these paths meet in AddRow, which sets the mask and
// flags. SetParameterValues only lays values over rows that exist, so the rows have to be made
// first. GetStringsFromGrid reads captions and current values back. m_plainValues decides whether
// a parameter's default enters as raw text or as an expression.
bool linkGridSameText(const kestrel::WideString& a, const char16_t* b) {
    return kestrel::compareNoCase(a.c_str(), b != nullptr ? b : u"") == 0;
}

// Every non-category row of the grid, in list order.
void linkGridRowsOf(const grids::PropertyGridItem* parent, std::vector<grids::PropertyGridItem*>& rows) {
    // Walks depth first, a row before its own children. A category is left out of the list but
    // still descended into, so rows below a nested category are found too.
    for (int i = 0; i < parent->childCount(); ++i) {
        grids::PropertyGridItem* row = parent->child(i);
        if (!row->isCategory()) {
            rows.push_back(row);
        }
        linkGridRowsOf(row, rows);
    }
}

}  // namespace

CProtocolLinkPropertyGrid::CProtocolLinkPropertyGrid(QWidget* parent, iShellUI* ui) : CPropertyGridBase(parent, ui) {}

// Reuses the first category, so repeated loads and single added parameters share one heading; it
// is created only while the grid has none.
grids::PropertyGridItem* CProtocolLinkPropertyGrid::Category() {
    if (categoryCount() > 0) {
        return category(0);
    }
    return addCategory(appframe::toQString(VLT_StandardParameters));
}

grids::PropertyGridItem* CProtocolLinkPropertyGrid::AddRow(grids::PropertyGridItem* category,
                                                           const kestrel::WideString& name,
                                                           const kestrel::WideString& text,
                                                           const kestrel::WideString& type) {
    // The category takes ownership of the row on addChildItem; the pointer handed back is for
    // access only.
    auto row = std::make_unique<CProtocolLinkPropertyGridItem>(appframe::toQString(name), appframe::toQString(text));
    if (linkGridSameText(type, VLT_PasswordType)) {
        row->setPasswordMask(QLatin1Char('*'));
    }
    // The flags depend on the text the row starts with, so a path that replaces the text with one
    // of another shape has to compute them again, as DoExpressionType does.
    row->setFlags(AdjustGridItemFlags(AddEditFlagForSingleLineValues(text.c_str(), gridflags::Expand)));
    return category->addChildItem(std::move(row));
}

grids::PropertyGridItem* CProtocolLinkPropertyGrid::AddParameterItem(kestrel::iParameter* parameter,
                                                                     grids::PropertyGridItem* parent, bool) {
    // The parameter's name and value are read through iProperty; an object without that interface
    // gets no row and the caller receives null.
    auto* property = dynamic_cast<kestrel::iProperty*>(parameter);
    if (property == nullptr) {
        return nullptr;
    }
    kestrel::Array<kestrel::WideString> values;
    property->getRawValue().getArray(values);
    const kestrel::WideString type(parameter->getType() != nullptr ? parameter->getType() : u"");
    // A row holds one text, so a list default is cut to its first item: values "a", "b" show "a".
    // No value at all gives an empty text.
    const kestrel::WideString first = values.getSize() > 0 ? values[0] : kestrel::WideString(u"");
    const kestrel::WideString text = m_plainValues ? first : protocollink::QuotedDefault(first, type);
    return AddRow(parent != nullptr ? parent : Category(), kestrel::WideString(property->getName()), text, type);
}

void CProtocolLinkPropertyGrid::LoadGrid() {
    kestrel::guarded(u"CProtocolLinkPropertyGrid", u"LoadGrid", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (collection == nullptr) {
            return;
        }
        // A collection that is not set leaves the existing rows alone. Otherwise the new row set
        // is worked out before any row is touched.
        const std::vector<protocollink::LinkGridRow> wanted = protocollink::LinkGridRows(*collection);
        // Rows are kept, so the grid is not rebuilt in one update (which starts empty).
        grids::PropertyGridItem* category = Category();
        std::vector<grids::PropertyGridItem*> rows;
        // The rows are gathered in a separate list first, because removing children while walking
        // them by index would skip the neighbour of each removed row.
        linkGridRowsOf(category, rows);
        std::set<QString> kept;
        for (grids::PropertyGridItem* row : rows) {
            if (collection->find(appframe::toWideString(row->caption()).c_str()) == nullptr) {
                row->parentItem()->removeChildItem(row);
            } else {
                kept.insert(row->caption());
            }
        }
        // Only names without a surviving row are added, and they go to the end of the category.
        // With rows A, B and a collection of C, B, row A goes, B keeps its typed value and C
        // follows it, giving B, C.
        for (const protocollink::LinkGridRow& row : wanted) {
            if (kept.count(appframe::toQString(row.name)) == 0) {
                AddRow(category, row.name, m_plainValues ? row.value : row.text, row.type);
            }
        }
        // Sorting is switched off so that rows stay in the order in which they were added, which
        // is also the order GetStringsFromGrid writes.
        setPropertySort(grids::PropertySort::NoSort);
        update();
    });
}

void CProtocolLinkPropertyGrid::AddParameters(const Texts& link, int start, int step) {
    kestrel::guarded(u"CProtocolLinkPropertyGrid::AddParameters", [&] {
        beginUpdate();
        // Covers an exception thrown while rows are added, so that beginUpdate still gets its
        // endUpdate; the normal path calls endUpdate itself below.
        kestrel::OnFailure endOnFailure([&] { endUpdate(); });
        // Makes a new category on each call instead of reusing one, so a caller that refills the
        // grid has to empty it first, as CScheduleLinkGrid does with resetContent.
        grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
        // Start 0 and step 2 over "a", "1", "b", "2" visit indexes 0 and 2 and end at 4. A step of
        // zero or less, which could never reach the end, and a negative start add no rows.
        for (int index = start; step > 0 && index >= 0 && static_cast<std::uint32_t>(index) < link.getSize();
             index += step) {
            // The link value carries no types, so the type is empty and these rows get no password
            // mask.
            AddRow(category, link[index], link[index + 1], kestrel::WideString(u""));
        }
        endUpdate();
        setPropertySort(grids::PropertySort::NoSort);
        update();
    });
}

void CProtocolLinkPropertyGrid::SetParameterValues(const Texts& link, int start, int step) {
    kestrel::guarded(u"CProtocolLinkPropertyGrid::AddParameters", [&] {
        for (int index = start; step > 0 && index >= 0 && static_cast<std::uint32_t>(index) < link.getSize();
             index += step) {
            // Rows are looked up by caption, so when a name occurs twice in the link both values
            // go to the same row and the later one stays. A category that happens to carry the
            // name is not written to.
            grids::PropertyGridItem* row = findItem(appframe::toQString(link[index]));
            if (row != nullptr && !row->isCategory()) {
                row->setValue(appframe::toQString(link[index + 1]));
            }
        }
    });
}

void CProtocolLinkPropertyGrid::GetStringsFromGrid(Texts& out) const {
    kestrel::guarded(u"CProtocolLinkPropertyGrid::GetStringsFromGrid", [&] {
        for (int c = 0; c < categoryCount(); ++c) {
            grids::PropertyGridItem* group = category(c);
            // Appends to out without clearing it. One category with a row a = 1 gives caption, "",
            // "a", "1", so the pairs of a single category start at index 2, which
            // CScheduleLinkGrid relies on when it skips the heading.
            out.add(appframe::toWideString(group->caption()));
            out.add(kestrel::WideString(u""));
            std::vector<grids::PropertyGridItem*> rows;
            linkGridRowsOf(group, rows);
            for (grids::PropertyGridItem* row : rows) {
                out.add(appframe::toWideString(row->caption()));
                out.add(appframe::toWideString(row->value()));
            }
        }
    });
}

int CProtocolLinkPropertyGrid::OnGridNotify(int code, grids::PropertyGridItem* item) {
    // Other codes and a missing row are ignored; whether editing is allowed is checked in
    // DoExpressionType, so direct callers are covered as well.
    if (code == static_cast<int>(grids::PropertyGridNotification::InplaceButtonDown) && item != nullptr) {
        DoExpressionType(item);
    }
    return 0;
}

void CProtocolLinkPropertyGrid::DoExpressionType(grids::PropertyGridItem* item) {
    if (!GetAllowEdit() || item == nullptr || item->isCategory()) {
        return;
    }
    kestrel::guarded(u"CProtocolLinkPropertyGrid", u"DoExpressionType", [&] {
        griddialogs::ExpressionRequest request;
        request.kestrelScript = true;
        request.main = appframe::toWideString(item->value());
        request.label = kestrel::WideString(u"KestrelScript");
        request.propertyName = appframe::toWideString(item->caption());
        // The callback holds the bare row pointer, so the row has to stay in the grid for as long
        // as the editor can apply text.
        request.apply = [this, item](const griddialogs::ExpressionApply& applied) {
            OnExpressionChangeApplied(item, applied.main);
        };
        griddialogs::ExpressionResult result;
        // Leaving here does not restore the old value: text already applied through the callback
        // stays in the row even when the editor is then cancelled.
        if (!griddialogs::GetGridDialogProvider().EditExpression(request, result) || result.changeMask == 0) {
            return;
        }
        // The new text may have gained or lost line breaks, so the edit flag is worked out again
        // from it.
        item->setFlags(AdjustGridItemFlags(AddEditFlagForSingleLineValues(result.main.c_str(), gridflags::Expand)));
        item->setValue(appframe::toQString(result.main));
    });
}

void CProtocolLinkPropertyGrid::OnExpressionChangeApplied(grids::PropertyGridItem* item,
                                                          const kestrel::WideString& text) {
    Handle(u"OnExpressionChangeApplied", [&] {
        if (item != nullptr) {
            kestrel::WideString line;
            // Unlike the final result, which is stored as returned, applied text is first put on
            // one line.
            item->setValue(appframe::toQString(ParameterUtil::MakeSingleLineText(line, text.c_str())));
        }
    });
}
