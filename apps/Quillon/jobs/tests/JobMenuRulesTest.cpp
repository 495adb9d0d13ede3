// A job row's context menu: which items it offers, which are greyed, what Delete says, and the delay
// an expiry sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "jobs/model/JobMenuRules.h"
#include "jobs/model/ExchangeUpload.h"
#include "jobs/model/NBExchange.h"

namespace {

// The menu as "<text>" items, "(<text>)" when greyed, "-" for a separator; each item's command is
// one the menus declare that they offer.
std::string Menu(const std::vector<jobmenu::Item>& items) {
    std::string out;
    const std::vector<int>& offered = jobmenu::MenuCommands();
    for (const jobmenu::Item& item : items) {
        // Each menu a test prints is also checked against MenuCommands, so a new item that is not
        // added there fails here. Separators are exempt.
        EXPECT_TRUE(item.id == jobmenu::Separator || std::find(offered.begin(), offered.end(), item.id) != offered.end())
            << item.id << " is offered";
        // c_str() may be null, and building a std::u16string from a null pointer is undefined.
        std::u16string text = item.text.c_str() != nullptr ? item.text.c_str() : u"";
        std::string narrow(text.begin(), text.end());
        // Every item ends in ";", so a separator followed by a greyed Delete reads "-;(Delete);".
        // An extra, missing or reordered item changes the string.
        out += item.id == jobmenu::Separator ? "-" : (item.enabled ? narrow : "(" + narrow + ")");
        out += ";";
    }
    return out;
}

// Takes the row straight to its menu; the menus of tasks and results go through the overload
// above.
std::string Menu(const jobmenu::Row& row) { return Menu(jobmenu::JobRowMenu(row)); }

// The row's values go in by position: the status, whether it has results, whether they are
// expanded, whether sharing is offered, and whether it is the only blank protocol. Statuses 2 and
// 12 grey Delete, as does the last value. The expiration item comes with 6 and 7 only, and without
// sharing it stays under a shorter text.
TEST(JobMenuRules, TheMenuFollowsTheJobsState) {
    const struct {
        const char* what;
        jobmenu::Row row;
        const char* menu;
    } cases[] = {
        {"running", {2, false, false, true, false}, "-;(Delete);"},
        {"queued with results", {12, true, false, true, false}, "Expand Job Results;-;(Delete);"},
        {"finished", {6, true, false, true, false}, "Share and Set Expiration...;Expand Job Results;-;Delete;"},
        {"finished, expanded, no sharing", {6, true, true, false, false}, "Set Expiration...;Collapse Job Results;-;Delete;"},
        {"never ran", {-1, false, false, true, false}, "-;Delete;"},
        {"the only blank protocol", {-1, false, false, true, true}, "-;(Delete);"},
        {"failed", {7, false, false, true, false}, "Share and Set Expiration...;-;Delete;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Menu(c.row), c.menu) << c.what;
    }
}

// The first argument is the reason the task is disabled: 0 offers Disable Task and 1 offers Enable
// Task. With the second argument true, only Delete is left.
TEST(JobMenuRules, AScheduledTasksMenuOffersItsCommands) {
    EXPECT_EQ(Menu(jobmenu::TaskRowMenu(0, false)), "Edit...;Disable Task;-;Delete;");
    EXPECT_EQ(Menu(jobmenu::TaskRowMenu(1, false)), "Edit...;Enable Task;-;Delete;");
    EXPECT_EQ(Menu(jobmenu::TaskRowMenu(1, true)), "Delete;");
}

// An empty refusal means that nothing stands against deleting. Status 2 is refused with a text,
// while a finished job and one that never ran are not.
TEST(JobMenuRules, DeleteRefusesARunningJobAndAsksOtherwise) {
    EXPECT_EQ(std::u16string(jobmenu::DeleteRefusal({2}).c_str()),
              u"Unable to delete a running job.  Please stop the job first.");
    EXPECT_TRUE(jobmenu::DeleteRefusal({6}).isEmpty());
    EXPECT_TRUE(jobmenu::DeleteRefusal({-1}).isEmpty());
    EXPECT_EQ(std::u16string(jobmenu::DeleteQuestion(kestrel::WideString(u"Demo")).c_str()),
              u"Are you sure you want to delete the job called Demo?");
}

// A file's items depend on its extension: both .html and .htm lose Open With and Save As. A result
// that is not a file can only be copied, whatever its text.
TEST(JobMenuRules, AResultsMenuFollowsItsKind) {
    const struct {
        bool file;
        const char16_t* text;
        const char* menu;
    } cases[] = {
        {true, u"sorted rows.csv", "Open;Open With...;Save As...;Copy Url;"},
        {true, u"report.html", "Open;Copy Url;"},  // a page: opened, not saved
        {true, u"index.htm", "Open;Copy Url;"},
        {false, u"Rows : 3", "Copy Data;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Menu(jobmenu::ResultRowMenu(c.file, kestrel::WideString(c.text))), c.menu) << c.menu;
    }
}

// Backslashes become slashes and a space becomes %20 before the page's path is added, so "host\qn"
// ends as "host/qn/developer/".
TEST(NBExchange, TheDashboardIsTheDeveloperPageOfTheServersRoot) {
    const struct {
        const char16_t* root;
        const char16_t* address;
    } cases[] = {
        {u"http://host:8080", u"http://host:8080/developer/"},
        {u"https://host\\qn", u"https://host/qn/developer/"},
        {u"http://my host", u"http://my%20host/developer/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::u16string(CNBExchange::DashboardAddress(kestrel::WideString(c.root)).c_str()), c.address);
    }
}

// Where a contributed protocol goes on the exchange, and the page that then opens.
TEST(NBExchange, AnUploadGoesUnderANumberedFolderByTheProtocolsLastName) {
    const struct {
        const char16_t* path;
        const char16_t* location;
        const char16_t* page;
    } cases[] = {
        {u"/Protocols/Demo/My Flow", u"uploads/42/My Flow.qnxml",
         u"https://ex.host/exchange/browse#action:share&filename:uploads/42/My%20Flow.qnxml"},
        {u"Protocols\\Demo\\Sort", u"uploads/42/Sort.qnxml",
         u"https://ex.host/exchange/browse#action:share&filename:uploads/42/Sort.qnxml"},
        {u"Alone", u"uploads/42/Alone.qnxml", u"https://ex.host/exchange/browse#action:share&filename:uploads/42/Alone.qnxml"},
    };
    for (const auto& c : cases) {
        // The location keeps its space and only the address has %20 for it. Escaping is left to
        // ContributionAddress, so the location must be passed to it unescaped.
        const kestrel::WideString location = exchangeupload::UploadLocation(kestrel::WideString(c.path), 42);
        EXPECT_EQ(std::u16string(location.c_str()), c.location);
        EXPECT_EQ(std::u16string(exchangeupload::ContributionAddress(kestrel::WideString(u"ex.host"), location).c_str()),
                  c.page);
    }
    // Only the backslashes change; the space stays as it is.
    EXPECT_EQ(std::u16string(exchangeupload::ProtocolPath(kestrel::WideString(u"\\P\\a b")).c_str()), u"/P/a b");
}

// A positive number of seconds is sent negated, 3600 as -3600. Values of 0 and below pass
// unchanged, so the -2 that stands for never is not turned into a delay of 2.
TEST(JobMenuRules, AnExpirySendsItsDelay) {
    EXPECT_EQ(jobmenu::ReleaseDelay(3600), -3600);
    EXPECT_EQ(jobmenu::ReleaseDelay(-2), -2) << "never, unchanged";
    EXPECT_EQ(jobmenu::ReleaseDelay(-1), -1);
    EXPECT_EQ(jobmenu::ReleaseDelay(0), 0);
}

}  // namespace
