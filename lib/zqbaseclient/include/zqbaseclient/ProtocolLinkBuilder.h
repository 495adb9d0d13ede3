// CProtocolLinkBuilder: the launch link with which a protocol stored on the server is started from a
// web browser.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Ptr.h"

namespace kestrel {
struct iPropertyCollection;
}

// A builder is filled (constructor, setters in any order) and then builds its link with Construct.
// Three forms: the creator form (the run uses the link creator's session), the Tessary form (the
// protocol opens in the Tessary web client) and the standard form. Query names and values are
// percent-encoded; a link of more than 2083 characters is still returned, with a warning in the
// error log. The links themselves are never logged: a creator link carries a session.
//
// Copies share one parameter collection. A builder belongs to one thread.
class CProtocolLinkBuilder {
public:
    // Whose identity runs the protocol; any other value behaves as RunAsLinkUser.
    enum RunAsUser : std::int32_t {
        RunAsCreator = 1,
        RunAsLinkUser = 2,
        RunAsAnonymous = 3,
    };
    // How the results come back; any other value adds no result parameter.
    enum ResultStyle : std::int32_t {
        StreamAllData = 1,
        StreamNamedData = 2,
        StreamFile = 3,
        RedirectFile = 4,
        TessaryPage = 5,
    };

    // Links longer than this may not open in some browsers.
    static constexpr std::uint32_t kLinkLengthLimit = 2083;

    // server: with or without its scheme ("https://" is added when it does not begin with "http").
    // Backslashes in the protocol identifier become forward slashes.
    CProtocolLinkBuilder(const char16_t* server, const char16_t* protocolId);
    CProtocolLinkBuilder(const CProtocolLinkBuilder& other);
    CProtocolLinkBuilder& operator=(const CProtocolLinkBuilder& other);
    virtual ~CProtocolLinkBuilder();

    // A protocol parameter: one text, or a text array (one query parameter per element in the
    // standard form). Parameters keep the order in which they were first set.
    void SetParameter(const char16_t* name, const char16_t* value);
    void SetParameter(const char16_t* name, const kestrel::Array<kestrel::WideString>& values);
    // RunAsCreator needs the creator's session ("A session ID must be registered to run as the
    // protocol link creator" for a null one, and nothing changes); any other kind forgets it.
    void SetRunUser(RunAsUser user, const char16_t* session);
    // text: the format name, data or file name that goes with the style; null or empty for none.
    void SetResultStyle(ResultStyle style, const char16_t* text);
    void SetProgressMessage(const char16_t* message);
    void SetArrayDelimiter(const char16_t* delimiter);

    // Builds the link anew and returns it; the text stays owned by the builder until the next call.
    // An empty protocol identifier fails with "No protocol identifier specified".
    const char16_t* Construct();

private:
    void ConstructAsCreator();
    void ConstructAsTessary();
    void ConstructStandard();
    void AppendBase();
    // "?" for the first query parameter, "&" after it; name and value as query values.
    void AppendQueryParam(const char16_t* name, const char16_t* value);
    void AppendParameterValues();

    RunAsUser runUser = RunAsLinkUser;
    kestrel::WideString protocolId;
    kestrel::WideString progressMessage;
    kestrel::WideString sessionId;
    kestrel::WideString serverText;
    kestrel::WideString linkText;
    kestrel::WideString arrayDelimiter;
    kestrel::WideString resultText;
    ResultStyle resultStyle = StreamAllData;
    std::uint32_t queryCount = 0;
    kestrel::Ptr<kestrel::iPropertyCollection> parameters;
};
