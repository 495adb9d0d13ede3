// The grid's services for the type dialogs: values read for display, the SQL graphics mode and the
// error-routing badges after a value changed, the link options that leave the format settings, and
// the SOAP dialog's missing parameters and input rows.
#include "grids/ui/ParamPropertyGrid.h"

#include "core/model/UIText.h"
#include "grids/model/GridDialogProvider.h"
#include "grids/model/GridNode.h"
#include "grids/model/GridServiceRules.h"
#include "grids/model/ParameterValueWriter.h"
#include "appframe/MessageBox.h"
#include "grids/PropertyGridItem.h"
#include "appframe/Text.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

kestrel::WideString CParamPropertyGridBase::GetParameterValue(const char16_t* name) {
    return kestrel::guarded(u"CParamPropertyGridBase", u"GetParameterValue", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        const kestrel::iProperty* property = collection != nullptr ? collection->find(name) : nullptr;
        kestrel::WideString text;
        if (property == nullptr || !property->getRawValue().findString(text) || text.isNull()) {
            return kestrel::WideString(u"");
        }
        UIText::StandardizeForUI(text);
        return text;
    });
}

void CParamPropertyGridBase::GetParameterValue(const char16_t* name, Texts& texts) {
    kestrel::guarded(u"CParamPropertyGridBase", u"GetParameterValue", [&] {
        texts = Texts();
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        const kestrel::iProperty* property = collection != nullptr ? collection->find(name) : nullptr;
        if (property == nullptr) {
            return;
        }
        property->getRawValue().getArray(texts);
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            UIText::StandardizeForUI(texts[i]);
        }
    });
}

void CParamPropertyGridBase::UpdateSQLGraphicsMode(kestrel::iProperty* property) {
    if (kestrel::iPropertyCollection* collection = GetPropertyCollection()) {
        gridservices::UpdateSQLGraphicsMode(*collection, property);
    }
}

void CParamPropertyGridBase::UpdateErrorHandlingDisplay(grids::PropertyGridItem* row, kestrel::iProperty* property) {
    iGridNode* node = GetLinkNode();
    if (row == nullptr || property == nullptr || node == nullptr) {
        return;
    }
    const paramwrite::IndicatorCall call =
        gridservices::ErrorHandlingIndicator(appframe::toWideString(row->caption()).c_str(), property->getRawValue());
    paramwrite::ApplyIndicator(*node, call);
}

void CParamPropertyGridBase::RemoveInputsFromGrid() {
    kestrel::guarded(u"CParamPropertyGridBase", u"RemoveInputsFromGrid()", [&] {
        grids::PropertyGridItem* names = nullptr;
        for (int i = 0; names == nullptr && i < categoryCount(); ++i) {
            grids::PropertyGridItem* standard = category(i);
            if (standard->caption() != appframe::toQString(VLT_StandardParameters)) {
                continue;
            }
            for (int j = 0; names == nullptr && j < standard->childCount(); ++j) {
                if (standard->child(j)->caption() == appframe::toQString(VLT_Soap_ParameterNames)) {
                    names = standard->child(j);
                }
            }
        }
        while (names != nullptr && names->childCount() > 0) {
            RemoveItem(names->child(0));
        }
    });
}

void CParamPropertyGridBase::RemoveItem(grids::PropertyGridItem* row) {
    kestrel::guarded(u"CParamPropertyGridBase", u"RemoveItem()", [&] {
        if (row == nullptr) {
            return;
        }
        while (row->childCount() > 0) {
            RemoveItem(row->child(0));
        }
        if (grids::PropertyGridItem* parent = row->parentItem()) {
            parent->removeChildItem(row);
        }
    });
}

void CParamPropertyGridBase::ReportMissingSoapParameter(const kestrel::WideString& name) {
    ShowGridMessage(gridservices::MissingSoapParameterText(name).c_str(), false);
}

void CParamPropertyGridBase::RetireLinkOptions(const rowhandlers::FormatPositionApplyRecord& record,
                                               const griddialogs::FormatPositionApply& values, Texts& formatTexts) {
    kestrel::guarded(u"CParamPropertyGridBase", u"UpdateFormat", [&] {
        const int at = values.linkOptionsIndex;
        if (values.linkOptionsName.isEmpty() || at < 0 || static_cast<std::uint32_t>(at) >= formatTexts.getSize()) {
            return;
        }
        const kestrel::WideString linkText = formatTexts[static_cast<std::uint32_t>(at)];
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::iProperty* options = collection != nullptr ? collection->find(values.linkOptionsName.c_str()) : nullptr;
        auto* parameter =
            options != nullptr ? static_cast<kestrel::iParameter*>(options->findAs(kestrel::iParameter::Tag())) : nullptr;
        if (parameter == nullptr) {
            return;
        }
        kestrel::WideString current;
        options->getValue().findString(current);
        const char16_t* type = parameter->getType() != nullptr ? parameter->getType() : u"";
        if (kestrel::compareNoCase(type, VLT_StringType) == 0 ||
            (kestrel::compareNoCase(type, VLT_LinkOptionsType) != 0 && current.isEmpty())) {
            parameter->setType(VLT_LinkOptionsType);
            parameter->setLegalValues(kestrel::Array<kestrel::WideString>());
            parameter->setFlags(parameter->getFlags() & ~1);
            if (grids::PropertyGridItem* row = findItem(appframe::toQString(values.linkOptionsName))) {
                row->setFlags(AdjustGridItemFlags(2));
            }
        }
        gridservices::RemoveLinkOptionsEntry(formatTexts, at);
        const bool hadValue = !current.isEmpty();
        appframe::MessageBox(appframe::toQString(record.title),
                             appframe::toQString(gridservices::LinkOptionsRetiredText(
                                 record.formatName, values.linkOptionsName, hadValue, linkText)),
                             QMessageBox::Ok, appframe::MessageIcon::None)
            .exec(this);
        if (!hadValue) {
            Texts moved;
            moved.add(linkText);
            UpdateListRow(values.linkOptionsName, moved);
        }
    });
}
