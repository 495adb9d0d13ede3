// JobMenuRules: a job row's context menu.
#include "jobs/model/JobMenuRules.h"

#include <string>

#include "jobs/model/JobRecord.h"

namespace jobmenu {

bool IsDeletable(const Row& row) {
    return (row.status == -1 || CJobRecord::IsDone(row.status)) && !row.onlyBlankProtocol;
}

std::vector<Item> JobRowMenu(const Row& row) {
    std::vector<Item> items;
    if (CJobRecord::IsDone(row.status)) {
        items.push_back({ShareJob,
                         kestrel::WideString(row.sharingApplies ? u"Share and Set Expiration..." : u"Set Expiration..."), true});
    }
    if (row.hasChildren) {
        items.push_back({ExpandResults, kestrel::WideString(row.expanded ? u"Collapse Job Results" : u"Expand Job Results"),
                         true});
    }
    items.push_back({Separator, kestrel::WideString(), true});
    items.push_back({DeleteJob, kestrel::WideString(u"Delete"), IsDeletable(row)});
    return items;
}

std::vector<Item> TaskRowMenu(std::int32_t disabledReason, bool integratedLogOn) {
    std::vector<Item> items;
    if (!integratedLogOn) {
        items.push_back({EditTask, kestrel::WideString(u"Edit..."), true});
        if (disabledReason == 0) {
            items.push_back({EnableTask, kestrel::WideString(u"Disable Task"), true});
        } else if (disabledReason == 1 || disabledReason == 4 || disabledReason == 5) {
            items.push_back({EnableTask, kestrel::WideString(u"Enable Task"), true});
        }
        items.push_back({Separator, kestrel::WideString(), true});
    }
    items.push_back({DeleteTask, kestrel::WideString(u"Delete"), true});
    return items;
}

const std::vector<int>& MenuCommands() {
    static const std::vector<int> commands{ShareJob,  ExpandResults, DeleteJob,     EditTask,     EnableTask,
                                           DeleteTask, OpenResult,    OpenResultWith, SaveResultAs, CopyResultUrl};
    return commands;
}

std::vector<Item> ResultRowMenu(bool file, const kestrel::WideString& linkText) {
    if (!file) {
        return {{CopyResultUrl, kestrel::WideString(u"Copy Data"), true}};
    }
    const std::u16string text = linkText.c_str() != nullptr ? linkText.c_str() : u"";
    const bool page = text.find(u".htm") != std::u16string::npos;
    std::vector<Item> items{{OpenResult, kestrel::WideString(u"Open"), true}};
    if (!page) {
        items.push_back({OpenResultWith, kestrel::WideString(u"Open With..."), true});
        items.push_back({SaveResultAs, kestrel::WideString(u"Save As..."), true});
    }
    items.push_back({CopyResultUrl, kestrel::WideString(u"Copy Url"), true});
    return items;
}

kestrel::WideString DeleteRefusal(const Row& row) {
    if (row.status != -1 && !CJobRecord::IsDone(row.status)) {
        return kestrel::WideString(u"Unable to delete a running job.  Please stop the job first.");
    }
    return kestrel::WideString();
}

kestrel::WideString DeleteQuestion(const kestrel::WideString& displayName) {
    std::u16string text = u"Are you sure you want to delete the job called ";
    text += displayName.c_str() != nullptr ? displayName.c_str() : u"";
    text += u"?";
    return kestrel::WideString(text.c_str());
}

int ReleaseDelay(std::int64_t expiry) {
    return static_cast<int>(expiry == -1 || expiry == -2 ? expiry : -expiry);
}

}  // namespace jobmenu
