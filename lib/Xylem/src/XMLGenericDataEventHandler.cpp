// XMLGenericDataEventHandler: element paths and attributes into properties, plain or as aligned rows.
#include "Xylem/XMLGenericDataEventHandler.h"

#include "Xylem/XMLContext.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/OnFailure.h"
#include "kestrelCore/CatchProtocol.h"
#include "zqbaseclient/PropertyCollection.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(XMLGenericDataEventHandler, "Veltrane.XMLGenericDataEventHandler", CXMLEventHandler)

namespace {

constexpr const char16_t* kClass = u"XMLGenericDataEventHandler";

bool isWhiteSpace(char16_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isBlank(const WideString& text) {
    for (std::uint32_t i = 0; i < text.getLength(); ++i) {
        if (!isWhiteSpace(text.c_str()[i])) {
            return false;
        }
    }
    return true;
}

std::uint32_t& countOf(HashMapNoCase<WideString, std::uint32_t>& counts, const WideString& name) {
    auto found = counts.find(name);
    if (found == counts.end()) {
        found = counts.put(name, 0u);
    }
    return found->getValue();
}

}  // namespace

XMLGenericDataEventHandler::XMLGenericDataEventHandler() : m_trackers(31) { AddToLeakDetector(); }

XMLGenericDataEventHandler::XMLGenericDataEventHandler(const XMLGenericDataEventHandler& other)
    : CountedObject(other), CXMLEventHandler(other), m_trackers(31) {
    AddToLeakDetector();
}

XMLGenericDataEventHandler::~XMLGenericDataEventHandler() {
    guardedDestructor(kClass, [&] {
        clearTrackers();
        RemoveFromLeakDetector();
    });
}

void XMLGenericDataEventHandler::clearTrackers() {
    for (auto& entry : m_trackers) {
        delete entry.getValue();
        entry.getValue() = nullptr;
    }
    m_trackers.clear();
}

void XMLGenericDataEventHandler::Reset() {
    m_paths.resize(0);
    clearTrackers();
}

void XMLGenericDataEventHandler::ResetForNewRepeatTag() { clearTrackers(); }

XMLGenericDataEventHandler::NameTracker& XMLGenericDataEventHandler::UpdateNameTracker(const WideString& path) {
    return *guarded(kClass, u"UpdateNameTracker", [&]() -> NameTracker* {
        auto found = m_trackers.find(path);
        if (found != m_trackers.end()) {
            return found->getValue();
        }
        auto* tracker = new NameTracker();
        const OnFailure dropTracker([tracker] { delete tracker; });
        m_trackers.put(path, tracker);
        return tracker;
    });
}

void XMLGenericDataEventHandler::pushPath(const char16_t* name) {
    WideString path;
    if (m_paths.getSize() > 0) {
        path = m_paths.top();
        path += u'/';
    }
    path += name;
    m_paths.push(path);
}

CXMLEventHandler* XMLGenericDataEventHandler::start(XMLContext* context, const char16_t* name,
                                                    const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kClass, u"start", [&]() -> CXMLEventHandler* {
        if (context->GetCountedObject() == nullptr) {
            ObjPtr<Object> made(::kestrel::newInstance(VLT_PropertyCollectionClassTag));
            auto* collection = static_cast<iPropertyCollection*>(made->getAs(iPropertyCollection::Tag()));
            made.release();
            context->SetCountedObject(collection);
        }
        m_collection = static_cast<iPropertyCollection*>(context->GetCountedObject()->getAs(iPropertyCollection::Tag()));
        m_textPending = false;
        m_paths.resize(0);
        pushPath(name);
        UpdateNameTracker(m_paths.top());
        DefineAttributeProperties(context, names, values);
        return this;
    });
}

CXMLEventHandler* XMLGenericDataEventHandler::startElement(XMLContext* context, const char16_t* name,
                                                           const XMLAttributes& names, const XMLAttributes& values) {
    return guarded(kClass, u"startElement", [&]() -> CXMLEventHandler* {
        if (m_textPending) {
            SetOrAppendPropertyValue(context);
        }
        m_textPending = false;
        pushPath(name);
        UpdateNameTracker(m_paths.top());
        DefineAttributeProperties(context, names, values);
        return this;
    });
}

void XMLGenericDataEventHandler::characters(XMLContext*, const char16_t* text) {
    guarded(kClass, u"characters", [&] {
        m_text = text != nullptr ? text : u"";
        m_textPending = true;
    });
}

void XMLGenericDataEventHandler::endElement(XMLContext* context, const char16_t*) {
    guarded(kClass, u"endElement", [&] {
        if (m_paths.getSize() == 0) {
            m_collection = nullptr;
            return;
        }
        if (m_textPending) {
            SetOrAppendPropertyValue(context);
        }
        m_textPending = false;
        PadTrailingNulls(context, m_paths.top());
        m_paths.pop();
        if (m_paths.getSize() == 0) {
            m_collection = nullptr;
        }
    });
}

void XMLGenericDataEventHandler::SetOrAppendPropertyValue(XMLContext* context) {
    guarded(kClass, u"SetOrAppendPropertyValue", [&] {
        if (m_text.isEmpty() || isBlank(m_text) || m_paths.getSize() == 0) {
            return;
        }
        const std::uint32_t depth = m_paths.getSize();
        const WideString group = depth > 1 ? m_paths[depth - 2] : WideString(u"/");
        SetOrAppendProperty(context, m_paths.top(), m_text.c_str(), group, false);
    });
}

void XMLGenericDataEventHandler::DefineAttributeProperties(XMLContext* context, const XMLAttributes& names,
                                                           const XMLAttributes& values) {
    guarded(kClass, u"DefineAttributeProperties", [&] {
        const WideString& path = m_paths.top();
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            WideString name(path);
            name += u'.';
            name += names[i];
            SetOrAppendProperty(context, name, values[i].c_str() != nullptr ? values[i].c_str() : u"", path, true);
        }
    });
}

std::uint32_t XMLGenericDataEventHandler::SetOrAppendProperty(XMLContext* context, const WideString& name,
                                                              const char16_t* value, const WideString& group,
                                                              bool attribute) {
    return guarded(kClass, u"SetOrAppendProperty", [&]() -> std::uint32_t {
        iProperty* property = m_collection->find(name.c_str());
        if (!context->GetFlatteningMode() || (attribute && !context->GetPadAttributes())) {
            if (property != nullptr) {
                property->appendValue(value);
            } else {
                m_collection->define(name.c_str(), value, 0);
            }
            return 0;
        }
        NameTracker& tracker = UpdateNameTracker(group);
        std::uint32_t& count = countOf(attribute ? tracker.attributeCounts : tracker.valueCounts, name);
        const StringValue& missing = context->GetMissingValueString();
        if (property == nullptr) {
            if (count < tracker.level) {
                property = m_collection->define(name.c_str(), missing, 0);
                ++count;
            } else {
                ++count;
                m_collection->define(name.c_str(), value, 0);
                property = nullptr;
            }
        }
        if (property != nullptr) {
            while (count < tracker.level) {
                property->appendValue(missing);
                ++count;
            }
            ++count;
            property->appendValue(value);
        }
        if (count > tracker.maximum) {
            tracker.maximum = count;
        }
        return count;
    });
}

void XMLGenericDataEventHandler::PadTrailingNulls(XMLContext* context, const WideString& path) {
    guarded(kClass, u"PadTrailingNulls", [&] {
        const auto found = m_trackers.find(path);
        if (found == m_trackers.end()) {
            return;
        }
        NameTracker& tracker = *found->getValue();
        const std::uint32_t maximum = tracker.maximum;
        const std::uint32_t level = tracker.level;
        const StringValue& missing = context->GetMissingValueString();
        for (auto& entry : tracker.valueCounts) {
            iProperty* property = m_collection != nullptr ? m_collection->find(entry.getKey().c_str()) : nullptr;
            for (std::uint32_t& count = entry.getValue(); count < maximum; ++count) {
                if (property != nullptr) {
                    property->appendValue(missing);
                }
            }
        }
        if (context->GetPadAttributes()) {
            for (auto& entry : tracker.attributeCounts) {
                iProperty* property = m_collection != nullptr ? m_collection->find(entry.getKey().c_str()) : nullptr;
                std::uint32_t& count = entry.getValue();
                if (count >= maximum || property == nullptr) {
                    count = count < maximum ? maximum : count;
                    continue;
                }
                WideString fill;
                bool haveFill = false;
                const Value& value = property->getValue();
                if (value.isA(ArrayValue::Tag()) && value.getSize() > level) {
                    static_cast<const ArrayValue*>(value.getAs(ArrayValue::Tag()))->getIthString(value.getSize() - 1, fill);
                    haveFill = true;
                } else if (level == 0) {
                    value.getString(fill);
                    haveFill = true;
                }
                for (; count < maximum; ++count) {
                    if (haveFill) {
                        property->appendValue(fill.c_str());
                    } else {
                        property->appendValue(missing);
                    }
                }
            }
        }
        tracker.level = maximum;
    });
}

}  // namespace kestrel
