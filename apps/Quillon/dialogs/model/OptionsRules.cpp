// OptionsRules: list contents, OK checks and the change-identity report of the options dialog.
#include "dialogs/model/OptionsRules.h"

#include "core/model/CacheLimitUtils.h"

namespace OptionsRules {

std::vector<kestrel::WideString> CacheComboItems(int cacheSize, int& selected) {
    std::vector<kestrel::WideString> items;
    for (const char16_t* text : {u"1", u"10", u"50", u"100", u"200", u"All"}) {
        items.emplace_back(text);
    }
    kestrel::WideString current;
    CCacheLimitUtils::cacheLimitNum(cacheSize, current);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == current) {
            selected = static_cast<int>(i);
            return items;
        }
    }
    items.insert(items.begin(), current);
    selected = 0;
    return items;
}

int LayoutComboIndex(const kestrel::WideString& method) {
    if (method == u"Legacy Layout") {
        return 0;
    }
    for (const char16_t* name : {u"Nearest Distance to Start Node", u"Furthest Distance from Start Node",
                                 u"Minimize Pipes", u"Minimize Pipes with Extended Rings", u"New Layout"}) {
        if (method == name) {
            return 1;
        }
    }
    return 0;
}

int PageSizeComboIndex(int pageSize) {
    const int sizes[4] = {10, 20, 50, 100};
    for (int i = 0; i < 4; ++i) {
        if (sizes[i] == pageSize) {
            return i;
        }
    }
    return 0;
}

kestrel::WideString ValidateDiffTool(const DiffToolSettings& diff, iOptionsFileCheck& files) {
    kestrel::WideString message;
    if (diff.useDefaultTool) {
        return message;
    }
    if (diff.toolPath.isEmpty()) {
        message = u"The text comparison tool is not specified.";
    } else if (!files.Exists(diff.toolPath)) {
        message.format(u"Can not find the specified text comparison tool: %ls.", diff.toolPath.c_str());
    }
    return message;
}

OptionsVerdict CheckOptions(const OptionsEntries& entries, int serverMaxJobs, iOptionsFileCheck& files) {
    OptionsVerdict verdict;
    if (entries.scale < MinScale || entries.scale > MaxScale) {
        verdict.message += u"You must enter a default scale between 1 and 150\n";
    }
    kestrel::WideString cacheMessage;
    verdict.cacheValid = CCacheLimitUtils::ValidateCacheLimit(entries.cacheText.c_str(), cacheMessage);
    if (verdict.cacheValid) {
        verdict.cacheSize = CCacheLimitUtils::GetCacheLimitNumber(entries.cacheText.c_str());
    } else {
        verdict.message += cacheMessage;
        verdict.message += u"\n";
    }
    if (!entries.pageSizeText.isEmpty()) {
        verdict.pageSizeGiven = true;
        verdict.pageSize = CCacheLimitUtils::GetCacheLimitNumber(entries.pageSizeText.c_str());
    }
    if (entries.jobs < MinJobs) {
        verdict.message += u"The minimum number of jobs is 5.\n";
    } else if (entries.jobs > serverMaxJobs) {
        kestrel::WideString text;
        text.format(u"You have exceeded the number of jobs that the Administrator has allowed you to keep on the "
                    u"server. The max is %d\n",
                    serverMaxJobs);
        verdict.message += text;
    }
    if (entries.autosaveMinutes < 0) {
        verdict.message += u"The autosave frequency must be either 0 (never) or a positive number of minutes.\n";
    } else {
        verdict.autosaveValid = true;
    }
    const kestrel::WideString diffMessage = ValidateDiffTool(entries.diff, files);
    if (!diffMessage.isEmpty()) {
        verdict.message += diffMessage;
        verdict.message += u"\n";
    }
    return verdict;
}

kestrel::WideString ChangeLoginReport(const kestrel::Array<kestrel::WideString>& noAuthentication,
                                      const kestrel::Array<kestrel::WideString>& failed,
                                      const kestrel::WideString& user, bool networkPaneClosed) {
    kestrel::WideString text;
    if (noAuthentication.getSize() == 1) {
        text.format(u"The login to protocol database %ls can not be changed because it is configured as no "
                    u"authentication.",
                    noAuthentication[0].c_str());
    } else if (noAuthentication.getSize() > 1) {
        text = u"The login to the following protocol databases can not be changed because they are configured as "
               u"no authentication:\n";
        for (unsigned i = 0; i < noAuthentication.getSize(); ++i) {
            text += u"\t";
            text += noAuthentication[i];
            text += u"\n";
        }
    }
    kestrel::WideString part;
    if (failed.getSize() == 1) {
        part.format(u"\n\nUnable to login to protocol database %ls as user %ls.\n", failed[0].c_str(), user.c_str());
        text += part;
    } else if (failed.getSize() > 1) {
        part.format(u"\n\nUnable to login to the following protocol databases as user %ls:\n", user.c_str());
        text += part;
        for (unsigned i = 0; i < failed.getSize(); ++i) {
            text += u"\t";
            text += failed[i];
            text += u"\n";
        }
    }
    if (!text.isEmpty() && networkPaneClosed) {
        text += u"\nYou can view the protocol database list in the Network tab.";
    }
    return text;
}

}  // namespace OptionsRules
