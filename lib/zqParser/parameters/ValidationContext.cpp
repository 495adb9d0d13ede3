// CValidationContext: the context of scripts that run without a job.
#include "zqParser/ValidationContext.h"

#include <filesystem>
#include <system_error>

#include "kestrel/Guid.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/Unicode.h"

// Answers a script's calls from this object's own state: an identifier, random numbers, a
// parameter collection, global properties and plain file copies. The remaining calls either go to
// refuse, which throws, or quietly give null, false or zero, or do nothing, so a caller has to be
// ready for both. Construction makes the identifier first and derives a generator seed from it.
// Parameters come in through setParameters or _pushComponentInfo, and the component parameter
// getters find nothing until one of these has supplied a collection. Work that may throw runs as a
// lambda handed to kestrel::guarded with the class and method names.
KESTREL_DEFINE_CLASS(CValidationContext, kestrel::kValidationContextClassTag, kestrel::iContext)

namespace {

constexpr const char16_t* kClassName = u"CValidationContext";
// The 64-bit generator's seed.
constexpr std::uint32_t kInitialSeed = 105982390;

// Every operation that needs a running job.
template <class Result = void>
Result refuse(const char16_t* method) {
    // The return type has to be spelled out: a body that only throws would be deduced as void, and
    // refuse could then not return it as a pointer, bool or status.
    return kestrel::guarded(kClassName, method, []() -> Result {
        throw kestrel::Exception(u"This method is not supported for validation");
    });
}

// Multiply by 31 and add the low 8 bits of each unit, wrapping.
std::uint32_t identifierHash(const kestrel::WideString& text) {
    // For example "AB" gives 0 * 31 + 65 = 65, then 65 * 31 + 66 = 2081. The arithmetic is
    // unsigned, so overflow wraps by definition, and an empty text hashes to 0.
    std::uint32_t hash = 0;
    for (const char16_t* unit = text.c_str(); *unit != 0; ++unit) {
        hash = hash * 31u + (static_cast<std::uint32_t>(*unit) & 0xFFu);
    }
    return hash;
}

// Gives the context its identifier, a new GUID text, and answers the seed it stands for.
std::uint32_t seedOfNewIdentifier(kestrel::WideString& identifier) {
    // Called from the constructor's initializer for m_random and writes into m_contextIdentifier,
    // so that member must be declared before m_random; otherwise the text would be written into a
    // string not yet constructed.
    return kestrel::guarded(kClassName, u"CValidationContext", [&identifier] {
        kestrel::util::newGuidText(identifier);
        return identifierHash(identifier);
    });
}

// A source with a scheme ("http://...", "ftp://...") is reached through the job's server; any other
// is a local path.
bool isRemoteSource(const char16_t* source) {
    const char16_t* unit = source;
    while ((*unit >= u'a' && *unit <= u'z') || (*unit >= u'A' && *unit <= u'Z')) {
        ++unit;
    }
    // At least one letter is required, so "://a" is local. The tests run left to right and stop at
    // the first mismatch, which keeps a short text such as "a:" from being read past its
    // terminator.
    return unit != source && unit[0] == u':' && unit[1] == u'/' && unit[2] == u'/';
}

std::filesystem::path localPath(const char16_t* text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text, bytes, -1, false);
    // A path must not be built from a null pointer, so a null conversion result becomes the empty
    // path.
    return std::filesystem::path(bytes.isNull() ? "" : bytes.c_str());
}

bool copyLocalFile(const char16_t* source, const char16_t* destination) {
    if (source == nullptr || destination == nullptr) {
        return false;
    }
    // With an error code passed in, copy_file reports a file system failure by answering false
    // instead of throwing, so a missing source is an ordinary false result. An existing
    // destination file is overwritten.
    std::error_code failure;
    return std::filesystem::copy_file(localPath(source), localPath(destination),
                                      std::filesystem::copy_options::overwrite_existing, failure) &&
           !failure;
}

}  // namespace

// The 32-bit generator, the one getRandom draws from, is seeded from the identifier, the 64-bit one
// with the initial seed.
CValidationContext::CValidationContext()
    : m_random(seedOfNewIdentifier(m_contextIdentifier), kInitialSeed) {}

// Copying always ends in the exception. The generator still needs constructor arguments, and both
// seeds are the constant here because no identifier is made for an object that never comes to
// exist.
CValidationContext::CValidationContext(const CValidationContext& other)
    : kestrel::CountedObject(other), kestrel::iContext(other), m_random(kInitialSeed, kInitialSeed) {
    throw kestrel::Exception(u"Cannot clone CValidationContext");
}

// The references are dropped here, inside the guard, global properties first, rather than left to
// the member destructors that run after this body.
CValidationContext::~CValidationContext() {
    kestrel::guardedDestructor(kClassName, [this] {
        m_globalProperties = nullptr;
        m_parameters = nullptr;
    });
}

// Unlike _pushComponentInfo, this leaves the collection's own context untouched.
void CValidationContext::setParameters(kestrel::iParameterCollection* parameters) { m_parameters = parameters; }

void CValidationContext::setGlobalProperties(kestrel::iPropertyCollection* properties) {
    m_globalProperties = properties;
}

kestrel::iPropertyCollection* CValidationContext::getGlobalProperties() const { return m_globalProperties.get(); }

void CValidationContext::setComponentDB(kestrel::CountedObject*) {}

kestrel::iDataTree* CValidationContext::getGlobalData() const { return nullptr; }

kestrel::iDataRecord* CValidationContext::getLocalData() const { return nullptr; }

kestrel::CountedObject* CValidationContext::findManagedObject(const char*, const char16_t*) {
    return refuse<kestrel::CountedObject*>(u"findManagedObject");
}

kestrel::CountedObject* CValidationContext::createManagedObject(const char*, const char16_t*) {
    return refuse<kestrel::CountedObject*>(u"createManagedObject");
}

void CValidationContext::relinquishManagedObject(const kestrel::CountedObject*) {
    refuse(u"relinquishManagedObject");
}

// Below the bound; 0 for a bound of 0.
std::uint32_t CValidationContext::getRandom(std::uint32_t bound) {
    // The remainder keeps the result in 0 to bound - 1: a draw of 17 with bound 5 gives 2. A bound
    // of 0 is answered before the draw, which avoids dividing by zero and leaves the generator's
    // sequence where it was.
    return kestrel::guarded(kClassName, u"getRandom",
                            [&]() -> std::uint32_t { return bound == 0 ? 0 : m_random.next32() % bound; });
}

const kestrel::iPropertyCollection* CValidationContext::getComponentParameters() const {
    return kestrel::guarded(kClassName, u"getComponentParameters", [this]() -> const kestrel::iPropertyCollection* {
        // Null covers both cases: no collection was set, or the collection gave no property
        // interface. Callers that can do without parameters use findComponentParameters, which
        // answers null instead of throwing.
        const kestrel::iPropertyCollection* parameters = findComponentParameters();
        if (parameters == nullptr) {
            throw kestrel::Exception(u"Context component parameters are not defined");
        }
        return parameters;
    });
}

const kestrel::iPropertyCollection* CValidationContext::findComponentParameters() const {
    return kestrel::guarded(kClassName, u"findComponentParameters", [this]() -> const kestrel::iPropertyCollection* {
        if (m_parameters == nullptr) {
            return nullptr;
        }
        // The cast is not checked at run time, so the tag asked for and the type cast to must name
        // the same interface.
        return static_cast<const kestrel::iPropertyCollection*>(
            m_parameters->getAs(kestrel::iPropertyCollection::Tag()));
    });
}

void CValidationContext::sendMessageToClient(const char16_t*) { refuse(u"sendMessageToClient"); }

bool CValidationContext::isDebugging() const { return false; }

void CValidationContext::debugMessage(const char16_t*, const char16_t*) {}

void CValidationContext::debugMessageError(const char16_t*, const char16_t*) {}

void CValidationContext::debugBreak(const char16_t*, const char16_t*) {}

kestrel::JobHealthStatus CValidationContext::getJobHealthStatus() {
    return refuse<kestrel::JobHealthStatus>(u"getJobHealthStatus");
}

// The collection passed in is left as it was.
void CValidationContext::getCookies(const char16_t*, kestrel::iPropertyCollection*) const {}

const kestrel::iComponentInfo* CValidationContext::getComponentInfo() const {
    return refuse<const kestrel::iComponentInfo*>(u"getComponentInfo");
}

const kestrel::iComponentInfo* CValidationContext::findComponentInfo() const {
    return refuse<const kestrel::iComponentInfo*>(u"findComponentInfo");
}

const char16_t* CValidationContext::getContextIdentifier() const { return m_contextIdentifier.c_str(); }

const char16_t* CValidationContext::getInternalLocatorEndpoint() const { return nullptr; }

kestrel::iComponentInfo* CValidationContext::_getComponentInfo() {
    return refuse<kestrel::iComponentInfo*>(u"_getComponentInfo");
}

kestrel::iPropertyCollection* CValidationContext::_getComponentParameters() {
    return kestrel::guarded(kClassName, u"_getComponentParameters", [this]() -> kestrel::iPropertyCollection* {
        if (m_parameters == nullptr) {
            throw kestrel::Exception(u"Context component parameters are not defined");
        }
        // Only a missing collection throws here; whatever getAs answers is passed on untested,
        // null included.
        return static_cast<kestrel::iPropertyCollection*>(m_parameters->getAs(kestrel::iPropertyCollection::Tag()));
    });
}

kestrel::iServerConfigAndDB* CValidationContext::_getServerConfigAndDB() { return nullptr; }

kestrel::iComponentRunner* CValidationContext::_getComponentRunner() {
    return refuse<kestrel::iComponentRunner*>(u"_getComponentRunner");
}

// Zero levels agrees with _getParentComponentInfo, which answers null for every index.
std::uint32_t CValidationContext::_getNumberOfComponentInfoLevels() const { return 0; }

kestrel::iComponentInfo* CValidationContext::_getParentComponentInfo(int) { return nullptr; }

kestrel::Object* CValidationContext::_getCredentials(bool) const {
    return refuse<kestrel::Object*>(u"_getCredentials");
}

void CValidationContext::findData(const char16_t*, kestrel::Ptr<kestrel::iPropertyCollection>&) {
    refuse(u"findData");
}

bool CValidationContext::findResourceByName(const char16_t*, kestrel::Ptr<kestrel::iPropertyCollection>&) const {
    return refuse<bool>(u"findResourceByName");
}

kestrel::iConnection* CValidationContext::_getConnection(const kestrel::ClassTag&, const char16_t*) {
    return refuse<kestrel::iConnection*>(u"_getConnection");
}

kestrel::iConnection* CValidationContext::_findConnection(const kestrel::ClassTag&, const char16_t*) {
    return refuse<kestrel::iConnection*>(u"_findConnection");
}

void CValidationContext::_registerConnection(const kestrel::ClassTag&, kestrel::iConnection*) {
    refuse(u"_registerConnection");
}

void CValidationContext::_releaseConnection(const kestrel::ClassTag&, const char16_t*) {
    refuse(u"_releaseConnection");
}

void CValidationContext::_clearConnections() { refuse(u"_clearConnections"); }

kestrel::iHttpCookieStore* CValidationContext::_getCookieStore() const { return nullptr; }

bool CValidationContext::locateAbsolutePath(const char16_t* path, kestrel::WideString& absolutePath) {
    return kestrel::guarded(kClassName, u"locateAbsolutePath", [&] {
        // The path is taken as given: nothing is resolved or looked up on disk, and the answer is
        // true even when no such file exists.
        absolutePath = path;
        return true;
    });
}

bool CValidationContext::locateAbsolutePathList(const char16_t*, std::uint32_t, kestrel::Array<kestrel::WideString>&) {
    return refuse<bool>(u"locateAbsolutePathList");
}

void CValidationContext::constructAbsolutePath(const char16_t* path, kestrel::WideString& absolutePath) {
    kestrel::guarded(kClassName, u"constructAbsolutePath", [&] { absolutePath = path; });
}

bool CValidationContext::setupTrivaultRedirect(kestrel::WideString&, const char16_t*,
                                               kestrel::iHttpCookieStore*) const {
    return false;
}

void CValidationContext::_addRef(kestrel::CountedObject*) { refuse(u"_addRef"); }

void CValidationContext::onPoll() {}

void CValidationContext::onFinalize() {}

bool CValidationContext::copyURL(const char16_t* source, const char16_t* destination) {
    // The source's scheme is not examined here; only copyURLEx does that. A null source or
    // destination gives false.
    return kestrel::guarded(kClassName, u"copyURL", [&] { return copyLocalFile(source, destination); });
}

bool CValidationContext::copyURLEx(const char16_t* source, const char16_t* destination,
                                   const kestrel::iPropertyCollection* first,
                                   const kestrel::iPropertyCollection* second, const kestrel::iPropertyCollection*,
                                   kestrel::iPropertyCollection* out) const {
    return kestrel::guarded(kClassName, u"copyURLEx", [&] {
        const bool remote = source != nullptr && isRemoteSource(source);
        // A remote source is refused once first, second or out is given. The unnamed collection
        // between them plays no part, and for a local source all of them are ignored. The null
        // test on source comes first because isRemoteSource reads through the pointer.
        if (remote && (first != nullptr || second != nullptr || out != nullptr)) {
            throw kestrel::Exception(u"This method is not supported for validation");
        }
        return copyLocalFile(source, destination);
    });
}

void CValidationContext::_pushComponentInfo(kestrel::iComponentInfo* info, kestrel::iDataRecord*) {
    kestrel::guarded(kClassName, u"_pushComponentInfo", [&] {
        // Cleared first, so a null info leaves the context without parameters rather than with the
        // previous ones. One collection is held at a time: a second push replaces the first, with
        // no stack behind it.
        m_parameters = nullptr;
        if (info != nullptr) {
            m_parameters = info->getParameterValuesAsParameterCollection();
        }
        if (m_parameters != nullptr) {
            // Ties the collection to this context; _popComponentInfo unties it again.
            m_parameters->_setContext(this);
        }
    });
}

void CValidationContext::_popComponentInfo() {
    kestrel::guarded(kClassName, u"_popComponentInfo", [this] {
        if (m_parameters != nullptr) {
            // Only the tie is undone. m_parameters keeps the collection, so the parameter getters
            // go on answering it until the next push or setParameters.
            m_parameters->_setContext(nullptr);
        }
    });
}
