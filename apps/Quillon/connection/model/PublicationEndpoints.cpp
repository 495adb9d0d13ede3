// CPublicationEndpoints: the publication endpoints read from the server, matched by path and looked up.
#include "connection/model/PublicationEndpoints.h"

#include <atomic>

#include "connection/model/RemoteSoapHolder.h"
#include "core/model/ServerDataSource.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"

using kestrel::WideString;

namespace {

// Turns the server's stored property list into endpoint records and answers lookups by path, index
// or id from them. Refresh reads the XML bytes and hands the parsed collection to Fill, which also
// decodes the icons; the lookups then work on that list alone, and fill copies one record out.
// Icons take the button face colour in force while Fill runs, so a colour set later shows only
// after the next refresh.
constexpr const char16_t* kClass = u"CPublicationEndpoints";
// The light grey of a menu until the widgets say otherwise.
std::atomic<publication::ColourRef> g_buttonFace{0x00F0F0F0u};

// Folds A-Z only, so other letters must match exactly; the length never changes.
std::u16string foldedEndpoint(std::u16string text) {
    for (char16_t& c : text) {
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    return text;
}

}  // namespace

void CPublicationEndpoints::SetButtonFaceColour(publication::ColourRef colour) { g_buttonFace = colour; }

publication::ColourRef CPublicationEndpoints::GetButtonFaceColour() { return g_buttonFace; }

void CPublicationEndpoints::Refresh(CQNServerConnection* connection) {
    kestrel::guarded(kClass, u"Refresh", [&] {
        const RemoteXmldbHolder database(connection);
        CXmldbDataReader reader(database.get());
        Refresh(reader);
    });
}

void CPublicationEndpoints::Refresh(iServerDataReader& reader) {
    kestrel::guarded(kClass, u"Refresh", [&] {
        kestrel::Array<unsigned char> xml;
        reader.GetDataObject(kDataObject, xml);
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        if (xml.getSize() != 0) {
            serverdata::ReadPropertyList(xml, collection);
        }
        // No bytes and a parse that yields no collection both end here: the old endpoints are
        // dropped.
        if (collection.get() == nullptr) {
            m_endpoints.clear();
            return;
        }
        Fill(*collection);
    });
}

void CPublicationEndpoints::Fill(const kestrel::iPropertyCollection& collection) {
    kestrel::guarded(kClass, u"Refresh", [&] {
        // Built apart and put in place whole, so that a failure leaves the list as it was.
        const std::vector<Endpoint>& previous = m_endpoints;
        std::vector<Endpoint> endpoints;
        for (std::uint32_t i = 0; i < collection.getSize(); ++i) {
            const kestrel::iProperty* property = collection.get(i);
            kestrel::Array<WideString> stored;
            property->getValue().getArray(stored);
            Endpoint endpoint;
            endpoint.id = property->getName();
            WideString position;
            position.format(u"%u", i);
            // The position takes slot 0, so stored elements move up by one: stored[1], the prefix,
            // lands in elements[2], and stored[3], the icon text, in elements[4].
            endpoint.elements[0] = position.c_str();
            // Stored elements past the fourth are dropped, missing ones left empty.
            for (std::uint32_t e = 0; e < 4 && e < stored.getSize(); ++e) {
                endpoint.elements[e + 1] = stored[e].isEmpty() ? u"" : stored[e].c_str();
            }
            // An absent prefix and a stored empty one both leave elements[2] empty; this flag
            // tells them apart. With one stored element no path matches, with two and an empty
            // second every path does.
            endpoint.prefixGiven = stored.getSize() >= 2;
            // The icon held at the same position is the starting value: it stays if the new text
            // fails to decode, and goes if there is no text.
            if (i < previous.size()) {
                endpoint.icon = previous[i].icon;
            }
            if (endpoint.elements[4].empty()) {
                endpoint.icon.clear();
            } else {
                // Decoded into a separate vector because a failed decode empties its output, which
                // would lose the icon carried over.
                std::vector<unsigned char> icon;
                if (publication::IconBytesFromBase64(endpoint.elements[4].c_str(), GetButtonFaceColour(), icon)) {
                    endpoint.icon.swap(icon);
                }
            }
            endpoints.push_back(std::move(endpoint));
        }
        // Must stay last: previous refers to m_endpoints and is read throughout the loop.
        m_endpoints.swap(endpoints);
    });
}

bool CPublicationEndpoints::GetMatchingEndpointIds(const char16_t* path, kestrel::Array<WideString>& ids) const {
    return kestrel::guarded(kClass, u"GetMatchingEndpointIds", [&] {
        ids.resize(0);
        const std::u16string text = foldedEndpoint(path != nullptr ? path : u"");
        for (const Endpoint& endpoint : m_endpoints) {
            const std::u16string prefix = foldedEndpoint(endpoint.elements[2]);
            // A plain text prefix, with no regard for folder boundaries: "/db/rep" matches
            // "/DB/Reports/a" as well as "/db/rep2". Without a path, endpoints with a non-empty
            // prefix are left out.
            const bool matches = text.empty() ? prefix.empty()
                                              : endpoint.prefixGiven && text.compare(0, prefix.size(), prefix) == 0 &&
                                                    text.size() >= prefix.size();
            if (matches) {
                ids.add(WideString(endpoint.id.c_str()));
            }
        }
        return ids.getSize() != 0;
    });
}

bool CPublicationEndpoints::GetEndpoint(int index, PublishInfo& info) const {
    return kestrel::guarded(kClass, u"GetEndpoint-idx", [&] {
        // Tested before the cast, which would turn a negative index into a huge one. On false,
        // info is left untouched.
        if (index < 0 || index >= GetEndpointTotal()) {
            return false;
        }
        fill(m_endpoints[static_cast<std::size_t>(index)], info);
        return true;
    });
}

bool CPublicationEndpoints::GetEndpoint(const char16_t* id, PublishInfo& info) const {
    return kestrel::guarded(kClass, u"GetEndpoint-id", [&] {
        for (const Endpoint& endpoint : m_endpoints) {
            // Compared with case, unlike the prefixes; a null id counts as empty, and the first of
            // duplicate ids wins.
            if (endpoint.id == (id != nullptr ? id : u"")) {
                fill(endpoint, info);
                return true;
            }
        }
        return false;
    });
}

void CPublicationEndpoints::fill(const Endpoint& endpoint, PublishInfo& info) const {
    // The index comes from the address, so the endpoint must be an element of m_endpoints itself,
    // never a copy.
    info.index = static_cast<int>(&endpoint - m_endpoints.data());
    info.id = endpoint.id.c_str();
    info.name = endpoint.elements[1].c_str();
    info.pathPrefix = endpoint.elements[2].c_str();
    info.urlTemplate = endpoint.elements[3].c_str();
    info.icon = endpoint.icon;
}
