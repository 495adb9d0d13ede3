// A prompter that records what the explorer's rules tell the user and answers the refusal dialog
// from a script.
#pragma once

#include <vector>

#include "explorer/model/ExplorerPrompter.h"

struct ScriptedPrompter : iExplorerPrompter {
    std::vector<kestrel::WideString> messages;
    std::vector<int> refusals;
    bool answerOkToAll = false;

    void ShowMessage(const kestrel::WideString& text) override { messages.push_back(text); }
    bool ShowOpFailure(const kestrel::WideString& /*operation*/, int reason, const ComponentDefStruct& /*item*/,
                       bool several) override {
        refusals.push_back(reason);
        return several && answerOkToAll;
    }
};
