// CLinkParameterDlg: what the link parameter dialog writes into the parameter it edited.
#include "grids/model/LinkParameterDlg.h"

#include "grids/model/ParameterUtil.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrel/Throw.h"
#include "zqbaseclient/ParameterUtils.h"

namespace {
// Writes the dialog's three answers into a property: the link type as the parameter's type, the
// link text as the value, and the refresh choice as a metadata entry. UpdateProperty does the
// first two and ends by calling UpdatePropertyRefresh, which can also be called alone.
constexpr char16_t kClass[] = u"CLinkPropertyDlg";
constexpr char16_t kRefreshForEachData[] = u"RefreshForEachData";
}  // namespace

void CLinkParameterDlg::UpdateProperty(kestrel::iProperty* property) const {
    kestrel::guarded(kClass, u"UpdateProperty", [&] {
        if (property == nullptr) {
            kestrel::throwNullDereference();
        }
        // A property that is no parameter has no type to set, but still gets its value and refresh
        // entry.
        if (auto* parameter = static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()))) {
            parameter->setType(m_linkType == kestrel::ParamLinkNone
                                   ? VLT_StringType
                                   : CParameterUtils::getParamLinkTypeText(static_cast<kestrel::ParamLinkType>(m_linkType)));
        }
        property->setValue(m_linkText.c_str() != nullptr ? m_linkText.c_str() : u"");
        UpdatePropertyRefresh(property);
    });
}

void CLinkParameterDlg::UpdatePropertyRefresh(kestrel::iProperty* property) const {
    kestrel::guarded(kClass, u"UpdatePropertyRefresh", [&] {
        if (property == nullptr) {
            kestrel::throwNullDereference();
        }
        if (m_refresh) {
            ParameterUtil::DefineMetaData(property, kRefreshForEachData, kestrel::BooleanValue(true));
            return;
        }
        kestrel::iMetaData* info = property->getInfo();
        // Without metadata there is no entry to remove, so nothing is done.
        if (info != nullptr && info->findMetaData() != nullptr) {
            info->getMetaData()->remove(kRefreshForEachData);
        }
    });
}
