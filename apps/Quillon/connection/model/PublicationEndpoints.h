// CPublicationEndpoints: the web destinations a connection's server offers for publishing stored
// protocols ("PublicationTargets"), and PublishInfo, one endpoint as callers see it.
#pragma once

#include <string>
#include <vector>

#include "connection/model/PublicationIcon.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

class CQNServerConnection;
class iServerDataReader;
namespace kestrel {
struct iPropertyCollection;
}

// One endpoint; the texts are copies, valid while the caller keeps them.
struct PublishInfo {
    int index = -1;
    kestrel::WideString id;
    kestrel::WideString name;
    kestrel::WideString pathPrefix;
    kestrel::WideString urlTemplate;
    // The BMP bytes of the icon, ready for an image reader; empty when there is none.
    std::vector<unsigned char> icon;
};

// Held by value in each server connection and copied with it. UI thread.
class CPublicationEndpoints {
public:
    static constexpr const char16_t* kDataObject = u"PublicationTargets";
    // The explorer's menu ids of the endpoints: 300 + the index, at most 15.
    static constexpr int kFirstMenuId = 300;
    static constexpr int kLastMenuId = 314;

    CPublicationEndpoints() = default;

    // The colour an icon's background takes (the menus' button face); the widgets set it once.
    static void SetButtonFaceColour(publication::ColourRef colour);
    static publication::ColourRef GetButtonFaceColour();

    // Reads the list from the connection's database after a log-on.
    void Refresh(CQNServerConnection* connection);
    // The same through a reader: a missing data object empties the list.
    void Refresh(iServerDataReader& reader);
    // The endpoints of the collection read, in place of the list.
    void Fill(const kestrel::iPropertyCollection& collection);

    int GetEndpointTotal() const { return static_cast<int>(m_endpoints.size()); }
    // The ids offered for a database path, in list order; whether there is one. A prefix matches a
    // path that begins with it (A-Z folded), an empty prefix every path; no path only an empty or
    // absent prefix; a prefix the server's record lacks only no path.
    bool GetMatchingEndpointIds(const char16_t* path, kestrel::Array<kestrel::WideString>& ids) const;
    bool GetEndpoint(int index, PublishInfo& info) const;
    bool GetEndpoint(const char16_t* id, PublishInfo& info) const;

private:
    struct Endpoint {
        std::u16string id;
        std::u16string elements[5];  // the position, the name, the prefix, the template, the icon
        bool prefixGiven = false;
        std::vector<unsigned char> icon;
    };

    void fill(const Endpoint& endpoint, PublishInfo& info) const;

    std::vector<Endpoint> m_endpoints;
};
