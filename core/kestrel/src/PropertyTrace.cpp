// Traces of property collections and of the protocol stack of a running component.
#include "kestrel/PropertyTrace.h"

#include "OrEmpty.h"
#include "kestrel/Constants.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/Value.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iContext.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace kestrel::util {

const char16_t* const kOmittedValueText = u"<Omitted>";
const char16_t* const kPropertyTraceDebugTarget = u"PropertyTrace";

namespace {

// The infrastructure parameters that a trace without infrastructure still shows.
const char16_t* const kShownInfrastructure[] = {u"ComponentGUID", u"RegistrationDate", u"RegistrationVersion"};
// Parameter types whose values are secrets, whatever the parameter is called.
const char16_t* const kSecretTypes[] = {u"PasswordType", u"PasswordStringType", u"xpass"};
constexpr int kKeyParameterOptions = TraceIndent1 | TraceIndent2 | TraceHeadings;
constexpr int kAnyStackBit = TraceStack | TraceKeyParameters | TraceAllKeyParameters;
constexpr std::uint32_t kMostProperties = 50;

const char16_t* indent1(int flags) { return (flags & TraceIndent1) != 0 ? u"\t" : u""; }
const char16_t* indent2(int flags) { return (flags & TraceIndent2) != 0 ? u"\t" : u""; }

using kestrel::detail::orEmpty;

bool isMissing(const char16_t* text) { return text == nullptr || text[0] == 0; }

bool equalsIgnoringCase(const char16_t* a, const char16_t* b) { return WideString(orEmpty(a)).equalsNoCase(orEmpty(b)); }

bool containsFolded(const char16_t* text, const char16_t* part) {
    WideString lowered(orEmpty(text));
    WideString wanted(part);
    for (WideString* s : {&lowered, &wanted}) {
        for (char16_t* unit = s->getBuffer(); unit != nullptr && *unit != 0; ++unit) {
            if (*unit >= u'A' && *unit <= u'Z') {
                *unit = static_cast<char16_t>(*unit - u'A' + u'a');
            }
        }
    }
    return lowered.find(wanted.c_str()) != WideString::npos;
}

bool isSecretType(const char16_t* type) {
    for (const char16_t* secret : kSecretTypes) {
        if (equalsIgnoringCase(type, secret)) {
            return true;
        }
    }
    return false;
}

// A property holds a secret when its name says so, when its metadata marks its value as encrypted,
// or when it is a parameter of a password type: a secret under an innocent name must not reach a
// log either.
bool holdsSecret(const iProperty& property) {
    if (containsFolded(property.getName(), u"Username") || containsFolded(property.getName(), u"Password")) {
        return true;
    }
    const iMetaData* info = property.findInfo();
    if (info != nullptr && info->getMetaDataFlags().isSet(MetaDataFlags::Encrypted)) {
        return true;
    }
    const auto* parameter = static_cast<const iParameter*>(property.findAs(iParameter::Tag()));
    return parameter != nullptr && isSecretType(parameter->getType());
}

bool isHiddenInfrastructure(const char16_t* name) {
    if (!isInfrastructureParam(name)) {
        return false;
    }
    for (const char16_t* shown : kShownInfrastructure) {
        if (equalsIgnoringCase(name, shown)) {
            return false;
        }
    }
    return true;
}

void valueText(const iProperty& property, int flags, WideString& text) {
    text = u"";
    if (holdsSecret(property)) {
        text = kOmittedValueText;
        return;
    }
    try {
        property.getRawValue().dump(text, (flags & TraceDumpOption2) != 0 ? 2 : 0);
    } catch (...) {
        // A value that cannot be shown leaves its text empty; the trace goes on.
        text = u"";
    }
}

void metaDataText(const iProperty& property, WideString& text) {
    text = u"";
    const iMetaData* info = property.findInfo();
    if (info == nullptr) {
        return;
    }
    WideString inner;
    if (info->getMetaDataFlags().isSet(MetaDataFlags::Encrypted)) {
        inner += u"S";
    }
    if (info->getMetaDataFlags().isSet(MetaDataFlags::ReadOnly)) {
        inner += u"R";
    }
    const bool marked = !inner.isEmpty();
    const iPropertyCollection* entries = info->findMetaData();
    const std::uint32_t count = entries != nullptr ? entries->getSize() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const iProperty* entry = entries->get(i);
        WideString entryValue;
        entry->getValue().getString(entryValue);
        WideString item;
        item.format(u"%ls=%ls", entry->getName(), orEmpty(entryValue.c_str()));
        if (i > 0) {
            inner += u", ";
        } else if (marked) {
            inner += u" - ";
        }
        inner += item;
    }
    text.format(u"[%ls]", orEmpty(inner.c_str()));
}

void escapeLineBreaks(WideString& line) {
    line.replace(u"\n", u"\\n");
    line.replace(u"\r", u"\\r");
}

// Runs one trace step; a failure becomes the step's failure line at the end of out.
template <class Body>
void traceStep(WideString& out, const char16_t* failedFormat, const char16_t* fatalText, Body&& body) {
    try {
        body();
    } catch (Exception& e) {
        WideString line;
        line.format(failedFormat, orEmpty(e.what()));
        out += line;
    } catch (...) {
        out += fatalText;
    }
}

void appendPropertyLines(const iPropertyCollection* collection, WideString& out, int flags) {
    const std::uint32_t size = collection != nullptr ? collection->getSize() : 0;
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        const iProperty& property = *collection->get(i);
        if ((flags & TraceNoInfrastructure) != 0 && isHiddenInfrastructure(property.getName())) {
            continue;
        }
        WideString value;
        valueText(property, flags, value);
        if ((flags & TraceNoEmptyValues) != 0 && value.isEmpty()) {
            continue;
        }
        if ((flags & TraceAtMost50) != 0 && ++written > kMostProperties) {
            WideString truncated;
            truncated.format(u"%ls%ls%ls", indent1(flags), indent2(flags), u"<Truncated at 50 properties>\n");
            out += truncated;
            return;
        }
        WideString meta;
        if ((flags & TraceMetaData) != 0) {
            metaDataText(property, meta);
        }
        WideString line;
        line.format(u"%ls%ls%ls%ls=%ls", indent1(flags), indent2(flags), orEmpty(property.getName()),
                    orEmpty(meta.c_str()), orEmpty(value.c_str()));
        if ((flags & TraceOneLine) != 0) {
            escapeLineBreaks(line);
        }
        line += u"\n";
        out += line;
    }
}

void appendLevelLine(const iComponentInfo* component, int level, WideString& out, int flags) {
    traceStep(out, u"Failed to AddProtocolStackLevelInfo: %ls", u"Fatal error trying to AddProtocolStackLevelInfo",
              [&] {
                  if (component == nullptr) {
                      return;
                  }
                  const char16_t* name = component->getName();
                  const char16_t* displayName = component->getDisplayName();
                  const char16_t* runtimeId = component->getRuntimeID();
                  WideString line;
                  line.format(u"%ls%ls'%ls' ('%ls'); Location: %ls", indent1(flags), indent2(flags),
                              isMissing(name) ? u"<Unknown name>" : name,
                              isMissing(displayName) ? u"<Unknown display name>" : displayName,
                              isMissing(runtimeId) ? u"<Main protocol>" : runtimeId);
                  const char16_t* reference = component->getReferencedComponentId();
                  if (!isMissing(reference)) {
                      WideString tail;
                      tail.format(u"; Ref Component ID: %ls", reference);
                      line += tail;
                  }
                  if ((flags & TraceOneLine) != 0) {
                      escapeLineBreaks(line);
                  }
                  if ((flags & TraceAllKeyParameters) != 0 || ((flags & TraceKeyParameters) != 0 && level == -1)) {
                      WideString parameters;
                      tracePropertyCollection(u"KEY COMPONENT PARAMETERS:", component->getParameterValues(), parameters,
                                              flags | kKeyParameterOptions);
                      line += u"\n";
                      line += parameters;
                  }
                  out += line;
              });
}

void appendStackFrom(iContext* context, int level, bool walkOn, WideString& out, int flags) {
    traceStep(out, u"Failed to AddProtocolStackInfo: %ls", u"Fatal error trying to AddProtocolStackInfo", [&] {
        for (;;) {
            iComponentInfo* component = nullptr;
            try {
                component = context->_getParentComponentInfo(level);
            } catch (...) {
                out += u"<Cannot walk protocol stack in AddProtocolStackInfo - _getParentComponentInfo not supported>";
                return;
            }
            if (component == nullptr) {
                return;
            }
            if (level == -1 && (flags & TraceHeadings) != 0) {
                out += indent1(flags);
                out += u"PROTOCOL STACK:\n";
            }
            appendLevelLine(component, level, out, flags);
            if (!walkOn) {
                return;
            }
            out += u"\n";
            ++level;
        }
    });
}

iContext& requireContext(iContext* context) {
    if (context == nullptr) {
        throw Exception(u"Cannot dereference a NULL pointer");
    }
    return *context;
}

}  // namespace

void tracePropertyCollection(const char16_t* title, const iPropertyCollection* collection, WideString& out, int flags) {
    out = u"";
    traceStep(out, u"Failed to tracePropertyCollection: %ls", u"Fatal error trying to tracePropertyCollection", [&] {
        if ((flags & TraceHeadings) != 0) {
            out.format(u"%ls%ls\n", indent1(flags), orEmpty(title));
        }
        appendPropertyLines(collection, out, flags);
    });
}

void tracePropertyCollection(const char16_t* title, const iPropertyCollection* collection, int flags) {
    guarded(u"kestrel::util", u"tracePropertyCollection (1)", [&] {
        WideString text;
        tracePropertyCollection(title, collection, text, flags);
        Exception::debug(kPropertyTraceDebugTarget, u"%ls", orEmpty(text.c_str()));
    });
}

void traceProtocolState(iContext* context, const iDataRecord* record, WideString& out, int flags) {
    traceStep(out, u"Failed to traceProtocolState: %ls", u"Fatal error trying to traceProtocolState", [&] {
        appendStackFrom(&requireContext(context), -1, false, out, flags);
        if (record == nullptr || (flags & TraceDataRecord) == 0) {
            return;
        }
        if (record->isNewData()) {
            out += u"\nNEW DATA RECORD (no properties)\n";
            return;
        }
        WideString nodeText;
        const iNode* node = const_cast<iDataRecord*>(record)->findRootNode();
        if (node != nullptr) {
            nodeText.format(u" (Node: '%ls')", orEmpty(node->getName()));
        }
        WideString title;
        title.format(u"\nINPUT DATA RECORD%ls PROPERTIES:", orEmpty(nodeText.c_str()));
        const auto* properties = static_cast<const iPropertyCollection*>(record->findAs(iPropertyCollection::Tag()));
        WideString trace;
        tracePropertyCollection(title.c_str(), properties, trace, flags | kKeyParameterOptions);
        out += trace;
    });
}

void traceProtocolStack(iContext* context, const iDataRecord*, WideString& out, int flags) {
    traceStep(out, u"Failed to traceProtocolStack: %ls", u"Fatal error trying to traceProtocolStack", [&] {
        if ((flags & kAnyStackBit) != 0) {
            appendStackFrom(&requireContext(context), -1, true, out, flags);
        }
    });
}

void traceProtocolStackLevel(const iComponentInfo* component, WideString& out, int flags) {
    appendLevelLine(component, -1, out, flags);
}

void traceProtocolTopStackLevel(iContext* context, WideString& out, int flags) {
    traceStep(out, u"Failed to traceProtocolTopStackLevel: %ls", u"Fatal error trying to traceProtocolTopStackLevel",
              [&] {
                  iContext& walked = requireContext(context);
                  int level = 0;
                  try {
                      while (walked._getParentComponentInfo(level + 1) != nullptr) {
                          ++level;
                      }
                  } catch (...) {
                      out +=
                          u"<Cannot walk protocol stack in traceProtocolTopStackLevel - "
                          u"_getParentComponentInfo not supported>";
                      return;
                  }
                  appendStackFrom(&walked, level, false, out, flags);
              });
}

}  // namespace kestrel::util
