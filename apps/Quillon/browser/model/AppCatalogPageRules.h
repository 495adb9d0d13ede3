// The texts of the protocol search page: what the page is told of its search service, and the
// search text of an opened component that marks its matches in the protocol.
#pragma once

#include "kestrel/BaseString.h"

namespace appcatalog {

// The server page, "%SERVERAPP%" (exact case) replaced by the server's root address.
inline constexpr const char16_t* kPageAddress = u"%SERVERAPP%/appcatalog_dexclient/AppCatalogPage.htm";
// The program's own page shown while the server has no catalog.
inline constexpr int kNotAvailablePage = 990;
inline constexpr const char16_t* kTextSearchFunction = u"win_textSearch";
inline constexpr const char16_t* kSetSearchServerFunction = u"win_setSearchServer";
inline constexpr const char16_t* kSetNotAvailableFunction = u"win_setNotAvailable";

kestrel::WideString PageAddress(const kestrel::WideString& root);

// {"SEARCH_SERVER":"<root>", "CATALOG_ENDPOINT":"<endpoint>"}, the values JSON-escaped so that a
// quote in an address cannot end its text early.
kestrel::WideString SearchServerJson(const kestrel::WideString& root, const kestrel::WideString& endpoint);

// The search text of a link: every "&quot;" becomes a double quote, then every "uses:" just before
// a double quote goes (both exact case).
kestrel::WideString HighlightText(const kestrel::WideString& linkText);

}  // namespace appcatalog
