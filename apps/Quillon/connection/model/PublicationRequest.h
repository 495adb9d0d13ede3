// CPublicationRequest: a protocol of the database published to an endpoint: its address built and
// opened, and the publication written into the version's comment; iComponentVersionMgr, the
// version records it writes.
#pragma once

#include <ctime>

#include "connection/model/PublicationEndpoints.h"
#include "kestrel/BaseString.h"

struct ComponentDefStruct;

// The version records of a database item (the explorer's version manager). UI thread.
class iComponentVersionMgr {
public:
    virtual ~iComponentVersionMgr() = default;
    // Takes the item and, with reload, its version records; false when they could not be loaded.
    virtual bool Reset(const ComponentDefStruct& item, bool reload) = 0;
    // The comment of the first record of the version; false when there is none.
    virtual bool GetComment(int version, kestrel::WideString& comment) = 0;
    // Changes that record's comment and marks it changed.
    virtual void SetComment(int version, const kestrel::WideString& comment) = 0;
    // Stores the changed records in the database.
    virtual bool Commit() = 0;
};

class CPublicationRequest {
public:
    // The address of the item at the version for the template, percent-encoded: a template that
    // names no absolute path gets the web root as a database address ("xmldbs:" with ":443" or
    // "xmldb:" with ":80" added where no port is named) in front of the item's path for
    // "$(protocol)"; one that is empty or begins with "/" follows the web root itself.
    static kestrel::WideString BuildAddress(const char16_t* webRoot, const char16_t* urlTemplate,
                                            const char16_t* itemPath, int version);
    // The line put in front of the old comment: "<endpoint> (<user>, <yyyy-mm-dd hh:mm:ss>)\r\n".
    static kestrel::WideString CommentLine(const char16_t* endpoint, const char16_t* user, const std::tm& local);

    // Nothing for an item without connection or path. The address reaches the browser (with the
    // session where it belongs) only as an http or https address; otherwise "Unable to open
    // support link." is shown and nothing is recorded.
    void Publish(const PublishInfo& info, const ComponentDefStruct& item, iComponentVersionMgr& versions);
    void UpdateVersionComments(const ComponentDefStruct& item, const char16_t* endpointName,
                               iComponentVersionMgr& versions);
};
