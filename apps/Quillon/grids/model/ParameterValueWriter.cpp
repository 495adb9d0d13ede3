// The one write path of a parameter value in the parameter grids.
#include "grids/model/ParameterValueWriter.h"

#include "grids/model/GridNode.h"
#include "grids/model/GridParameterServices.h"
#include "grids/model/ParameterRunOptions.h"
#include "grids/model/PropertyGridCore.h"
#include "nodes/model/ProtocolDesigner.h"
#include "connection/model/ServerConnection.h"
#include "core/model/ShellUI.h"
#include "core/model/SystemText.h"
#include "kestrel/CText.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

namespace paramwrite {

namespace {

constexpr const char16_t* kClass = u"CParamPropertyGridBase";
constexpr const char16_t* kMethod = u"SetPropertyValue";
constexpr int kMultiValuedFlag = 4;

bool same(const char16_t* a, const char16_t* b) { return a != nullptr && b != nullptr && kestrel::compareNoCase(a, b) == 0; }

kestrel::WideString textOf(const kestrel::Value& value) {
    kestrel::WideString text;
    if (!value.findString(text) || text.c_str() == nullptr) {
        text = u"";
    }
    return text;
}

int passOrFail(const kestrel::Value& value) {
    const kestrel::WideString text = textOf(value);
    return same(text.c_str(), u"Pass") || same(text.c_str(), u"Fail") ? 1 : 0;
}

// The step that SetPropertyValue opens: closed once, on the way out of every path.
class OpenStep {
public:
    ~OpenStep() {
        try {
            Close();
        } catch (kestrel::Exception& error) {
            error.suppressInDestructor(u"CParamPropertyGridBase::SetPropertyValue");
        } catch (...) {
            kestrel::Exception::suppressSevereInDestructor(u"CParamPropertyGridBase::SetPropertyValue");
        }
    }
    void Open(iGridDocument* document, const kestrel::WideString& title) {
        m_document = document;
        m_title = title;
    }
    void Close() {
        iGridDocument* document = m_document;
        m_document = nullptr;
        if (document != nullptr) {
            document->PostCheckPoint(m_title.c_str());
        }
    }

private:
    iGridDocument* m_document = nullptr;
    kestrel::WideString m_title;
};

// Step 5: a destination gets "job:/" before a bare name (shown in its row at once); a changed
// source list gets "userdata:/" before each bare name.
void completeLocations(const kestrel::iProperty& property, const kestrel::iParameter& parameter, Texts& values,
                       iParameterWriteView& view) {
    if (values.getSize() == 0 || values[0].c_str() == nullptr || *values[0].c_str() == 0) {
        return;
    }
    const char16_t* name = property.getName();
    const char16_t* type = parameter.getType();
    if (same(type, u"DestinationURLType") || (same(type, u"URLType") && same(name, u"Destination"))) {
        kestrel::WideString completed;
        ParameterUtil::CompleteSourceOrDestFilePath(values[0].c_str(), completed, false);
        values[0] = completed;
        view.ShowRowText(name, completed.c_str());
        return;
    }
    if (!same(type, u"URLType") || !same(name, u"Source")) {
        return;
    }
    const kestrel::WideString current = textOf(property.getValue());
    if (kestrel::compare(current.c_str(), values[0].c_str())) {
        return;
    }
    kestrel::WideString joined;
    const char16_t* text = values[0].c_str();
    for (;;) {
        const char16_t* comma = text;
        while (*comma != 0 && *comma != u',') {
            ++comma;
        }
        kestrel::WideString part;
        part.assign(text, static_cast<std::uint32_t>(comma - text));
        kestrel::WideString completed;
        ParameterUtil::CompleteSourceOrDestFilePath(part.c_str(), completed, true);
        joined += completed.c_str() != nullptr ? completed.c_str() : u"";
        if (*comma == 0) {
            break;
        }
        joined += u",";
        text = comma + 1;
    }
    values[0] = joined;
}

// Step 6: several texts, or any for a multi-valued parameter, as a text array; one as its text in
// the system's form.
void storeValue(kestrel::iProperty& property, const kestrel::iParameter& parameter, const Texts& values) {
    if ((parameter.getFlags() & kMultiValuedFlag) != 0 || values.getSize() != 1) {
        property.setValue(kestrel::StringArrayValue(values));
        return;
    }
    kestrel::WideString text = values[0];
    StandardizeForSystem(text);
    property.setValue(text.c_str() != nullptr ? text.c_str() : u"");
}

iGridDocument* documentOf(iGridNode& node) {
    iGridDocument* document = node.GetDocument();
    return document != nullptr ? document : node.GetProtocolDocument();
}

}  // namespace

IndicatorCall DecideIndicator(const char16_t* name, const kestrel::Value& value) {
    IndicatorCall call;
    if (same(name, u"RunToCompletion")) {
        const kestrel::WideString text = textOf(value);
        call.indicator = Indicator::Loop;
        if (same(text.c_str(), u"True - For Each Data Record") || same(text.c_str(), u"True")) {
            call.badge = 1;
        } else if (same(text.c_str(), u"True - For Each Category")) {
            call.badge = 2;
        }
    } else if (same(name, u"Reinitialize For Each Data")) {
        call = {Indicator::Loop, value.getBoolean() ? 1 : 0};
    } else if (same(name, u"Parallel Processing Options")) {
        call = {Indicator::Parallel, value.getBoolean() ? 1 : 0};
    } else if (same(name, u"OnGeneralError")) {
        call = {Indicator::GeneralError, passOrFail(value)};
    } else if (same(name, u"OnDataTypeError")) {
        call = {Indicator::DataTypeError, passOrFail(value)};
    }
    return call;
}

void ApplyIndicator(iGridNode& node, const IndicatorCall& call) {
    switch (call.indicator) {
    case Indicator::Loop:
        node.SetLoopBadge(call.badge);
        break;
    case Indicator::Parallel:
        node.SetParallelBadge(call.badge);
        break;
    case Indicator::GeneralError:
        node.SetGeneralErrorBadge(call.badge);
        break;
    case Indicator::DataTypeError:
        node.SetDataTypeErrorBadge(call.badge);
        break;
    case Indicator::None:
        break;
    }
}

bool IsImplParam(iGridNode* node, const WriteOptions& options, kestrel::iProperty* property) {
    return kestrel::guarded(kClass, u"IsImplParam", [&] {
        if (node == nullptr || property == nullptr || !options.hasLinkNode || !node->IsProtocolNode()) {
            return false;
        }
        auto* parameter = static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
        if (parameter == nullptr) {
            return false;
        }
        switch (static_cast<int>(parameter->getUserImpl())) {
        case 1:
            return true;
        case -1: {
            const kestrel::WideString guid = node->GetGUID();
            return parameter->isBaseImpl(guid.c_str() != nullptr ? guid.c_str() : u"");
        }
        default:
            return false;
        }
    });
}

kestrel::iProperty* SetPropertyValue(CPropertyGridCore& core, const WriteOptions& options, const char16_t* name,
                                     const Texts& values, bool recordUndo, iParameterWriteView& view) {
    if (name == nullptr || core.GetPropertyCollection() == nullptr || core.GetPropertyCollection()->find(name) == nullptr) {
        return nullptr;
    }
    kestrel::iProperty* written = nullptr;
    OpenStep step;
    const auto body = [&] {
        iGridNode* node = core.GetLinkNode();
        kestrel::WideString title;
        title.format(u"%ls %ls", u"Edit Parameter", name);
        if (node != nullptr && recordUndo && options.canUndoEdits) {
            if (iGridDocument* document = documentOf(*node)) {
                if (!document->PreCheckPoint(title.c_str(), false)) {
                    view.ReloadKeepingState();
                    return;
                }
                step.Open(document, title);
            }
        }
        // Design mode hears of the edit once, when the write and what follows it are done.
        CProtocolDesignerGuard design(node != nullptr ? node->GetDesignNode() : nullptr, kDesignModifiedComponent);
        // Only the subprotocol's own parameters belong to its database version: writing any other
        // keeps the shortcut.
        if (node != nullptr && options.hasLinkNode &&
            IsImplParam(node, options, core.GetPropertyCollection()->get(name)) && node->WasSubprotocolShortcut()) {
            core.SetPropertyCollection(node->GetParameterCollection().get());
        }
        kestrel::iProperty* property = core.GetPropertyCollection()->get(name);
        auto* parameter = static_cast<kestrel::iParameter*>(property->getAs(kestrel::iParameter::Tag()));
        Texts texts = values;
        completeLocations(*property, *parameter, texts, view);
        storeValue(*property, *parameter, texts);
        if (node != nullptr && options.hasLinkNode) {
            ApplyIndicator(*node, DecideIndicator(property->getName(), property->getValue()));
            node->RefreshIcon();
            view.ShowParameterHelp(property, node);
        }
        view.UpdateItemFlags();
        step.Close();
        core.NotifyParamValueChanged(property, IsImplParam(node, options, property));
        if (node != nullptr && options.hasLinkNode) {
            node->UpdateLinkedInternalShortcuts();
        }
        written = property;
    };
    iShellUI* ui = core.GetShellUI();
    const bool ok = ui != nullptr ? shellui::catchForUI(*ui, kClass, kMethod, body) : kestrel::guardedCatch(kClass, kMethod, body);
    return ok ? written : nullptr;
}

}  // namespace paramwrite
