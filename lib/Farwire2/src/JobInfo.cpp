// CSoapBase: decoding of the server's job-information documents into job-information records.
#include <ctime>
#include <limits>

#include "ClientSupport.h"
#include "Farwire2/SoapBase.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Value.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/AuthUtils.h"

namespace {

using kestrel::iProperty;
using kestrel::iPropertyCollection;

using Reader = Farwire2::MadeByTag<kestrel::iXMLReaderFunctions>;

const kestrel::Value* valueOf(const iPropertyCollection& info, const char16_t* name) {
    const iProperty* property = info.find(name);
    return property != nullptr ? &property->getValue() : nullptr;
}

void text(const iPropertyCollection& info, const char16_t* name, kestrel::WideString& out) {
    if (const kestrel::Value* value = valueOf(info, name)) {
        value->getString(out);
    }
}

template <class T>
void integer(const iPropertyCollection& info, const char16_t* name, T& out) {
    int number = 0;
    if (const kestrel::Value* value = valueOf(info, name); value != nullptr && value->findInteger(number)) {
        out = number;
    }
}

template <class T>
void array(const iPropertyCollection& info, const char16_t* name, kestrel::Array<T>& out) {
    if (const kestrel::Value* value = valueOf(info, name)) {
        value->getArray(out);
    }
}

// The bytes of a byte-array property, taken over: the property is left empty.
void takeBytes(iPropertyCollection& info, const char16_t* name, kestrel::Array<unsigned char>& out) {
    iProperty* property = info.find(name);
    if (property == nullptr) {
        return;
    }
    if (auto* bytes = dynamic_cast<kestrel::ByteArrayValue*>(&property->getEditableValue())) {
        out = std::move(bytes->getArray());
        bytes->getArray().resize(0);
    }
}

// The whole seconds of a number from the server; out-of-range numbers are held at the ends of the
// range (and a value that is not a number reads 0) instead of overflowing.
std::int64_t wholeSeconds(double value) {
    if (!(value == value)) {
        return 0;
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// now + delay, held at the ends of the range.
std::int64_t later(std::int64_t now, double delay) {
    const std::int64_t d = wholeSeconds(delay);
    if (d > 0 && now > std::numeric_limits<std::int64_t>::max() - d) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (d < 0 && now < std::numeric_limits<std::int64_t>::min() - d) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return now + d;
}

bool number(const iPropertyCollection& info, const char16_t* name, double& out) {
    const kestrel::Value* value = valueOf(info, name);
    return value != nullptr && value->findDouble(out);
}

}  // namespace

bool CSoapBase::FillJobInfoFromResults(kestrel::Array<unsigned char>& info, JOBINFO& out) {
    return kestrel::guarded(u"CSoapBase", u"FillJobInfoFromResults", [&] {
        if (info.getSize() == 0) {
            return false;
        }
        Reader reader(VLT_XMLReaderFunctionsTag);
        kestrel::Ptr<iPropertyCollection> collection;
        reader.face->ReadXMLFromBuffer(info, collection, true, true);
        if (collection.get() == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        iPropertyCollection& props = *collection;
        text(props, VLT_RUNNERENDPOINT, out.runnerEndpoint);
        text(props, u"JobInfoJobID", out.jobID);
        text(props, u"JobInfoProtocolName", out.protocolName);
        integer(props, u"JobInfoStatus", out.status);
        double elapsed = 0;
        if (number(props, u"JobInfoElapsedTime", elapsed)) {
            out.elapsedTime = elapsed >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                              : elapsed > 0                ? static_cast<std::uint64_t>(elapsed)
                                                           : 0;
        }
        integer(props, u"JobInfoStartTime", out.startTime);
        integer(props, u"JobInfoEndTime", out.endTime);
        array(props, u"JobStatsErrorsText", out.errorTexts);
        array(props, u"JobStatsErrorIDs", out.errorIDs);
        array(props, u"JobStatsComponentIDs", out.componentIDs);
        array(props, u"JobStatsOutputPort2", out.outputPort2Counts);
        array(props, u"JobStatsOutputPort1", out.outputPort1Counts);
        array(props, u"JobStatsComponentFlags", out.componentFlags);
        if (const kestrel::Value* value = valueOf(props, u"JobStatsOnProcessTime")) {
            kestrel::Array<kestrel::WideString> times;
            value->getArray(times);
            out.onProcessTimes.resize(0);
            for (std::uint32_t i = 0; i < times.getSize(); ++i) {
                out.onProcessTimes.add(kestrel::util::stringToInt64(times[i].c_str() != nullptr ? times[i].c_str() : u""));
            }
        }
        takeBytes(props, u"JobProtocolXML", out.protocolXML);
        takeBytes(props, u"JobParametersXML", out.parametersXML);
        if (iProperty* results = props.find(u"JobResultsXML")) {
            if (auto* bytes = dynamic_cast<const kestrel::ByteArrayValue*>(&results->getValue())) {
                reader.face->ReadXMLFromBuffer(bytes->getArray(), out.results, false, true);
            }
        }
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        double seconds = 0;
        if (number(props, u"JobInfoExpiresDelay", seconds)) {
            out.expiresTime = later(now, seconds);
        } else if (number(props, u"JobInfoExpiresTime", seconds)) {
            out.expiresTime = wholeSeconds(seconds);
        } else {
            out.expiresTime = -1;
        }
        if (number(props, u"JobInfoMinimumExpiresDelay", seconds)) {
            out.minimumExpiresTime = later(now, seconds);
        }
        CAuthUtils::GetJobSharingProps(out.sharedUsers, out.sharedFiles, collection.get());
        return true;
    });
}
