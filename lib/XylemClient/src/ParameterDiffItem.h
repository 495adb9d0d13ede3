// CParameterDiffItem, one differing aspect of a parameter with the text of each side.
#pragma once

#include <cstdint>

#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"

// "veltrane.data.ParameterDiffItem" (first letter lower case, unlike every other tag of the
// library: the tag is stored and compared as it is), made with new (no pool); internal to the
// library. A text is absent (null) until a setter gives one. A failing setter leaves the item as
// it was.
class CParameterDiffItem : public virtual kestrel::iParameterDiffItem {
    KESTREL_CLASS(CParameterDiffItem, kestrel::kNoPool)

    CParameterDiffItem();
    CParameterDiffItem(const CParameterDiffItem& other);
    CParameterDiffItem& operator=(const CParameterDiffItem&) = delete;
    ~CParameterDiffItem() override;

    void SetNewValue(const char16_t* value) override;
    void SetDeletedValue(const char16_t* value) override;
    void SetModifiedValue(const char16_t* left, const char16_t* right) override;
    void SetNewLegalValue(const char16_t* value) override;
    void SetDeletedLegalValue(const char16_t* value) override;
    void SetModifiedType(const char16_t* left, const char16_t* right) override;
    void SetModifiedAttributes(const char16_t* left, const char16_t* right) override;
    void SetNewGroupMember(const char16_t* value) override;
    void SetDeletedGroupMember(const char16_t* value) override;
    void SetNewOrDeletedItem(ParameterDiffItemType kind, const char16_t* value) override;
    void SetNewOrDeletedScript(ParameterDiffItemType kind, const char16_t* value) override;
    void SetModifiedScript(ParameterDiffItemType kind, const char16_t* left, const char16_t* right) override;
    void SetParameterPromoted(const char16_t* protocolName) override;
    void SetParameterUnpromoted(const char16_t* protocolName) override;
    void SetChangedIntoImplementationParameter() override;
    void SetChangedFromImplementationParameter() override;
    void SetImplementationParameter(bool implementation) override;
    bool GetImplementationParameter() const override;
    ParameterDiffItemType GetType() const override;
    const char16_t* GetLeftValue() const override;
    const char16_t* GetRightValue() const override;
    std::uint32_t ComposeParameterDiffInfo(kestrel::Array<kestrel::WideString>& parts,
                                           std::uint32_t flags) const override;

private:
    // The kind with the value on one side and the other side emptied.
    void setOneSide(const char16_t* method, ParameterDiffItemType kind, const char16_t* value, bool onRight);
    void setBothSides(const char16_t* method, ParameterDiffItemType kind, const char16_t* left, const char16_t* right);

    ParameterDiffItemType m_type = NotSet;
    kestrel::WideString m_left;
    kestrel::WideString m_right;
    bool m_implementation = false;
};
