// The stand-in's package check pages.
#include "PackagePages.h"

#include <map>
#include <string>

namespace standin {

namespace {

std::optional<HttpAnswer> versionOf(const std::map<std::string, std::string>& versions, const std::string& package) {
    const auto found = versions.find(package);
    if (found == versions.end()) {
        return HttpAnswer{404, "<html><body>No such package</body></html>", "text/html"};
    }
    return HttpAnswer{200, found->second, "text/plain"};
}

}  // namespace

std::optional<HttpAnswer> answerPackagePage(const HttpRequest& request, const Scenario& scenario) {
    if (request.method != "GET") {
        return std::nullopt;
    }
    if (request.path == "/veltrane/checkpackage" && request.queryValue("getver") == "1") {
        return versionOf(scenario.packageVersions, request.queryValue("packages"));
    }
    if (request.path == "/bin/lang/perl/checkPkg.pl" && request.queryValue("version") == "1") {
        return versionOf(scenario.olderPackageVersions, request.queryValue("pkg"));
    }
    return std::nullopt;
}

}  // namespace standin
