// CComponentDiffItem, the difference of one parameter of a changed component: added, removed, or
// changed in the aspects its parameter items list.
#pragma once

#include <cstdint>

#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"

// "Veltrane.data.ComponentDiffItem", made with new (no pool); internal to the library. The copy
// (and clone) copies every field, the list sharing its items. A failing setter leaves the item as
// it was.
class CComponentDiffItem : public virtual kestrel::iComponentDiffItem,
                           public virtual kestrel::iEditableComponentDiffItem {
    KESTREL_CLASS(CComponentDiffItem, kestrel::kNoPool)

    CComponentDiffItem();
    CComponentDiffItem(const CComponentDiffItem& other);
    CComponentDiffItem& operator=(const CComponentDiffItem&) = delete;
    ~CComponentDiffItem() override;

    // ---- iComponentDiffItem
    void SetNewParameter(const char16_t* name) override;
    void SetDeletedParameter(const char16_t* name) override;
    void SetModifiedParameter(const char16_t* name, const ParameterDiffs& diffs) override;
    int GetType() const override;
    const char16_t* GetParameterName() const override;
    const ParameterDiffs& GetParameterDiffs() const override;
    void DumpMessage(kestrel::WideString& out, std::uint32_t indent, std::uint32_t flags) const override;

    // ---- iEditableComponentDiffItem: the list itself
    ParameterDiffs& GetParameterDiffs() override;

private:
    void setKind(ComponentDiffItemType kind, const char16_t* name, const ParameterDiffs* diffs);

    ComponentDiffItemType m_type = NotSet;
    kestrel::WideString m_name;
    ParameterDiffs m_parameterDiffs;
};
