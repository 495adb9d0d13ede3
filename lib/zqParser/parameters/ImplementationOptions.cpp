// The option table of reserved parameter names and the implementation-parameter tests.
#include "zqParser/ImplementationOptions.h"
#include "ParameterText.h"

#include <cstdint>
#include <string>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/HashMap.h"
#include "kestrel/NameSet.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::WideString;

namespace {

const char16_t* const kClass = u"CParameter";

// Not a kestrel constant: the name of an error-handling choice of old definitions.
const char16_t* const kDataActionOnError = u"DataActionOnError";

// A parameter that this GUID defines counts as the component's own on a component of the first.
const char16_t* const kFirstSpecialGuid = u"{A8B0E10B-C69D-4d10-9AF5-817246D227F0}";
const char16_t* const kSecondSpecialGuid = u"{A8B0E10B-C691-4C10-9AF5-817256D207F0}";

using NameTable = kestrel::HashMapNoCase<const char16_t*, int>;

// The lists of reserved names, one per option bit; a name in several lists gets every bit.
const char16_t* const kObsoleteNames[] = {
    VLT_DerivedFrom,     VLT_ComponentUsage, VLT_ProtocolComment, VLT_ComponentComment, VLT_ComponentAttributes,
    VLT_ComponentIcon,   kDataActionOnError, VLT_CustomErrorText, VLT_OnGeneralError,   VLT_OnDataTypeError,
};

const char16_t* const kErrorHandlingNames[] = {
    VLT_CustomErrorText,   VLT_OnGeneralError,   VLT_OnDataTypeError,      VLT_OnDataTypeErrorUI,
    VLT_OnGeneralErrorUI,  VLT_CustomErrorTextUI, VLT_ErrorHandlingGroupUI,
};

const char16_t* const kInformationNames[] = {
    VLT_Registrant,         VLT_RegistrantUI,         VLT_RegistrationDate,  VLT_RegistrationDateUI,
    VLT_ComponentPath,      VLT_ComponentGUID,        VLT_ComponentGUIDUI,   VLT_ComponentRunsOnClientUI,
    VLT_ProgIDUI,           VLT_DBRegistrantDateUI,   VLT_ComponentLocalIDUI, VLT_ComponentRuntimeIDUI,
    VLT_ComponentCheckpointUI,
};

const char16_t* const kDebugNames[] = {
    VLT_PASS_PORT_INITIAL_EXPRESSION, VLT_PASS_PORT_EXPRESSION, VLT_PASS_PORT_FINAL_EXPRESSION,
    VLT_FAIL_PORT_INITIAL_EXPRESSION, VLT_FAIL_PORT_EXPRESSION, VLT_FAIL_PORT_FINAL_EXPRESSION,
};

const char16_t* const kRuntimeNames[] = {
    VLT_CustomErrorText,
    VLT_OnGeneralError,
    VLT_OnDataTypeError,
    VLT_OnDataTypeErrorUI,
    VLT_OnGeneralErrorUI,
    VLT_CustomErrorTextUI,
    VLT_ErrorHandlingGroupUI,
    VLT_RunToCompletion,
    VLT_RTCCategorizeUsing,
    VLT_RunParallel,
    VLT_PPRunOnGrid,
    VLT_PPQueueName,
    VLT_PPGridOptions,
    VLT_PPGridUpdateInterval,
    VLT_ParallelProcessingSingleThreaded,
    VLT_ParallelProcessingServerList,
    VLT_ParallelProcessingBatchSize,
    VLT_ParallelProcessingServerProcesses,
    VLT_ParallelProcessingPreserveOrder,
    VLT_ParallelSubprotocolPoolID,
    VLT_ParallelSubprotocolEnablePooling,
};

const char16_t* const kImplementationNames[] = {
    VLT_ComponentHelp,       VLT_ComponentGUID,     VLT_DerivedFrom,   VLT_Registrant,    VLT_RegistrationDate,
    VLT_RegistrationVersion, VLT_ComponentRevision, VLT_ProtocolOptions, VLT_ComponentPath,
};

template <std::size_t N>
void addNames(NameTable& table, const char16_t* const (&names)[N], int bit) {
    for (const char16_t* name : names) {
        const auto found = table.find(name);
        if (found == table.end()) {
            table.put(name, bit);
        } else {
            found->getValue() |= bit;
        }
    }
}

// The reserved names with a sieve in front of them: every first write of a parameter's value and
// every change of its flags asks whether its name is one of them, and most names are not. A name
// passes the sieve when some reserved name of its length (modulo 64) starts with its first unit and
// ends with its last, both taken together (A-Z folded, as the table compares; the pair modulo 64);
// one that does not pass is no reserved name, found so without hashing it. The pair, not each unit
// alone: a name such as "ComponentPoint" has the length and first unit of one reserved name and the
// last unit of another.
struct OptionNames {
    NameTable table{31};
    std::uint64_t endsByLength[64] = {};

    static std::uint64_t endsBit(char16_t first, char16_t last) {
        return std::uint64_t{1} << ((kestrel::foldAscii(first) * 7u + kestrel::foldAscii(last)) & 63u);
    }

    template <std::size_t N>
    void add(const char16_t* const (&names)[N], int bit) {
        addNames(table, names, bit);
        for (const char16_t* name : names) {
            const std::size_t length = std::char_traits<char16_t>::length(name);
            endsByLength[length & 63] |= endsBit(name[0], name[length - 1]);
        }
    }

    bool mayHold(const char16_t* name) const {
        const std::size_t length = std::char_traits<char16_t>::length(name);
        return length > 0 && (endsByLength[length & 63] & endsBit(name[0], name[length - 1])) != 0;
    }
};

// Built once, on first use, and only read afterwards.
const OptionNames& optionNames() {
    static const OptionNames* const names = [] {
        auto* made = new OptionNames();
        made->add(kObsoleteNames, CImplementationOptions::kObsolete);
        made->add(kErrorHandlingNames, CImplementationOptions::kErrorHandling);
        made->add(kInformationNames, CImplementationOptions::kInformation);
        made->add(kDebugNames, CImplementationOptions::kDebug);
        made->add(kRuntimeNames, CImplementationOptions::kRuntime);
        return made;
    }();
    return *names;
}

const kestrel::NameSet& implementationNames() {
    static const kestrel::NameSet* const names =
        new kestrel::NameSet(kImplementationNames, sizeof kImplementationNames / sizeof kImplementationNames[0]);
    return *names;
}

using parameter_text::isEmptyText;

bool equalNoCase(const char16_t* a, const char16_t* b) { return kestrel::compareNoCase(a, b) == 0; }

// Whether a parameter that ownGuid defines is foreign to the component of componentGuid.
bool definedElsewhere(const char16_t* componentGuid, const char16_t* ownGuid) {
    return !equalNoCase(componentGuid, ownGuid) &&
           (!equalNoCase(componentGuid, kFirstSpecialGuid) || !equalNoCase(ownGuid, kSecondSpecialGuid));
}

}  // namespace

int CImplementationOptions::HasParameterOption(const char16_t* name, int mask) {
    if (name == nullptr) {
        return 0;
    }
    const OptionNames& names = optionNames();
    if (!names.mayHold(name)) {
        return 0;
    }
    const auto found = names.table.find(name);
    return found == names.table.end() ? 0 : (found->getValue() & mask);
}

bool CImplementationOptions::IsObsolete(const char16_t* name) { return HasParameterOption(name, kObsolete) != 0; }

bool CImplementationOptions::IsErrorHandling(const char16_t* name) {
    return HasParameterOption(name, kErrorHandling) != 0;
}

bool CImplementationOptions::IsInformation(const char16_t* name) {
    return HasParameterOption(name, kInformation) != 0;
}

bool CImplementationOptions::IsDebug(const char16_t* name) { return HasParameterOption(name, kDebug) != 0; }

bool CImplementationOptions::IsRuntime(const char16_t* name) { return HasParameterOption(name, kRuntime) != 0; }

bool CImplementationOptions::isInternal(const char16_t* name) {
    return kestrel::guarded(kClass, u"isInternal", [&] {
        return IsObsolete(name) || IsErrorHandling(name) || IsInformation(name) || IsDebug(name);
    });
}

bool CImplementationOptions::IsImplParam(const char16_t* name) {
    if (name == nullptr) {
        return false;
    }
    return implementationNames().contains(name);
}

bool CImplementationOptions::isBaseImpl(const char16_t* name, const char16_t* ownGuid, const char16_t* componentGuid,
                                        const kestrel::iPropertyCollection* parent) {
    return isForeignDefinition(ownGuid, componentGuid, parent) || IsImplParam(name);
}

bool CImplementationOptions::isForeignDefinition(const char16_t* ownGuid, const char16_t* componentGuid,
                                                 const kestrel::iPropertyCollection* parent) {
    if (!isEmptyText(ownGuid)) {
        if (!isEmptyText(componentGuid)) {
            if (definedElsewhere(componentGuid, ownGuid)) {
                return true;
            }
        } else if (parent != nullptr) {
            WideString parentGuid(u"");
            const kestrel::iProperty* property = parent->find(VLT_ComponentGUID);
            if (property != nullptr) {
                property->getValue().getString(parentGuid);
            }
            if (!parentGuid.isEmpty() && definedElsewhere(parentGuid.c_str(), ownGuid)) {
                return true;
            }
        }
    }
    return false;
}

bool CImplementationOptions::isImplementation(kestrel::UserImplState userImpl, const char16_t* name,
                                              const char16_t* ownGuid, const char16_t* componentGuid,
                                              const kestrel::iPropertyCollection* parent) {
    if (userImpl == 1) {
        return true;
    }
    return userImpl == -1 && isBaseImpl(name, ownGuid, componentGuid, parent);
}

bool CImplementationOptions::isUIImpl(kestrel::iParameter& parameter) {
    const kestrel::UserImplState userImpl = parameter.getUserImpl();
    if (userImpl == 1) {
        return true;
    }
    if (userImpl != -1) {
        return false;
    }
    const char16_t* guid = parameter.getGuid();
    if (!equalNoCase(guid, VLT_SubprotocolGUID) && !equalNoCase(guid, VLT_ProtocolGUID)) {
        return false;
    }
    return parameter.isBaseImpl(nullptr);
}

kestrel::iProperty* CImplementationOptions::findAliasedProperty(const kestrel::iPropertyCollection& collection,
                                                                const char16_t* name) {
    return kestrel::guarded(kClass, u"findAliasedProperty", [&]() -> kestrel::iProperty* {
        const std::uint32_t size = collection.getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            kestrel::iProperty* property = collection.get(i);
            const auto* parameter =
                static_cast<const kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()));
            if (parameter == nullptr || !equalNoCase(parameter->getType(), VLT_LinkAliasParameterType)) {
                continue;
            }
            WideString value;
            property->getValue().getString(value);
            if (value.isEmpty() ? isEmptyText(name) : equalNoCase(value.c_str(), name)) {
                return property;
            }
        }
        return nullptr;
    });
}
