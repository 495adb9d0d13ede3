// The two documents of a launch.
#include "ProtocolLoading.h"

#include <ostream>

#include "CadenceText.h"
#include "CommandLine.h"
#include "Farwire2/XmldbSoap.h"
#include "SettingOptions.h"
#include "Xylem/XMLReaderFunctions.h"
#include "Xylem/XMLWriterFunctions.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/PropertyCollection.h"

namespace cadence {
namespace {

[[noreturn]] void fail(std::ostream& out, const char16_t* format, const char16_t* name) {
    kestrel::WideString message;
    message.format(format, name);
    out << utf8(message) << "\n";
    out.flush();
    throw kestrel::Exception(kestrel::PlainText(message.c_str()));
}

// The parameter of that name, declared when the protocol has none.
kestrel::iProperty* parameterOf(kestrel::iPropertyCollection* values, const char16_t* name) {
    if (kestrel::iProperty* found = values->find(name)) {
        return found;
    }
    auto* declarer = static_cast<kestrel::iParameterCollection*>(values->getAs(kestrel::iParameterCollection::Tag()));
    kestrel::iParameter* declared = declarer->declare(name);
    return static_cast<kestrel::iProperty*>(declared->getAs(kestrel::iProperty::Tag()));
}

void applySettings(kestrel::CountedObject* object, const kestrel::WideString& componentPath,
                   const RunSettings& settings) {
    auto* component = static_cast<kestrel::iComponentInfo*>(object->getAs(kestrel::iComponentInfo::Tag()));
    kestrel::iPropertyCollection* values = component->getParameterValues();
    CParameterUtils::setNevershowParameter(component, VLT_ComponentPath,
                                           componentPath.c_str() != nullptr ? componentPath.c_str() : u"");
    for (std::uint32_t i = 0; i < settings.paramNames.getSize(); ++i) {
        parameterOf(values, settings.paramNames[i].c_str())->setValue(kestrel::StringValue(settings.paramValues[i].c_str()));
    }
    for (std::uint32_t i = 0; i < settings.arrayNames.getSize(); ++i) {
        parameterOf(values, settings.arrayNames[i].c_str())->setValue(kestrel::StringArrayValue(settings.arrayValues[i]));
    }
}

}  // namespace

void ReadProtocol(iComponentSource* database, const RunSettings& settings, kestrel::Array<unsigned char>& bytes,
                  std::ostream& out) {
    const char16_t* name = settings.protocolName.c_str();
    kestrel::CXMLReaderFunctions reader;
    reader.SetReferenceResolutionHandling(0, database != nullptr ? database->provider() : nullptr);
    kestrel::Ptr<kestrel::CountedObject> object;
    kestrel::WideString componentPath;
    if (IsProtocolFileName(name)) {
        reader.ReadXMLFromFile(name, object, false);
        if (object.get() == nullptr) {
            fail(out, u"ERROR: Unable to read: \"%ls\"", name);
        }
    } else {
        kestrel::Array<unsigned char> stored;
        if (database == nullptr || !database->fetch(name, stored, componentPath) || stored.getSize() == 0) {
            fail(out, u"ERROR: Component \"%ls\" not found in system", name);
        }
        reader.ReadXMLFromBuffer(stored, object, true, true, nullptr);
        if (object.get() == nullptr) {
            fail(out, u"ERROR: Unable to Create Component: \"%ls\"", name);
        }
    }
    if (settings.paramNames.getSize() > 0 || settings.arrayNames.getSize() > 0) {
        applySettings(object.get(), componentPath, settings);
    }
    kestrel::CXMLWriterFunctions writer;
    writer.WriteToBuffer(bytes, object.get(), false, nullptr);
}

bool DatabaseSource::fetch(const char16_t* name, kestrel::Array<unsigned char>& bytes, kestrel::WideString& path) {
    int version = -1;
    m_database.GetComponentVersion(name, -1, CXmldbSoap::Compressed, version, path, bytes);
    return bytes.getSize() > 0;
}

kestrel::iComponentInfoProvider* DatabaseSource::provider() { return &m_database; }

void BuildLaunchOptions(const RunSettings& settings, bool gui, const char16_t* temporaryFolder,
                        kestrel::Array<unsigned char>& bytes) {
    kestrel::Ptr<kestrel::iPropertyCollection> options(CPropertyCollection::newInstance());
    options->define(VLT_Application, kestrel::StringValue(VLT_CadenceClient), 0);
    options->define(VLT_NoUI, kestrel::BooleanValue(!settings.gui && !settings.exitAfterLaunch), 0);
    if (settings.releaseDelay > 0) {
        options->define(VLT_ReleaseJob, kestrel::IntegerValue(settings.releaseDelay), 0);
    }
    for (std::uint32_t i = 0; i < settings.globalNames.getSize(); ++i) {
        kestrel::iProperty* property = options->find(settings.globalNames[i].c_str());
        if (property == nullptr) {
            property = options->define(settings.globalNames[i].c_str(), 0);
        }
        property->appendValue(kestrel::StringValue(settings.globalValues[i].c_str()));
    }
    if (gui && temporaryFolder != nullptr && temporaryFolder[0] != 0) {
        options->define(VLT_ClientTempDirectory, kestrel::StringValue(temporaryFolder), 0);
    }
    kestrel::CXMLWriterFunctions writer;
    writer.WriteToBuffer(bytes, options.get(), false, nullptr);
}

}  // namespace cadence
