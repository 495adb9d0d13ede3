// A prompter that records what the explorer's rules tell the user and answers the refusal dialog
// and the questions from a script.
#pragma once

#include <deque>
#include <vector>

#include "connection/model/ComponentDefStruct.h"
#include "explorer/model/ExplorerPrompter.h"

struct ScriptedPrompter : iExplorerPrompter {
    std::vector<kestrel::WideString> messages;
    std::vector<int> refusals;
    std::vector<kestrel::WideString> errors;
    std::vector<kestrel::WideString> questions;
    bool answerOkToAll = false;
    // The answers to the questions in turn; OK (or Yes) once they run out.
    std::deque<bool> okAnswers;
    // The overwrite questions' existing items, and their answers in turn (Yes once they run out).
    std::vector<kestrel::WideString> overwrites;
    std::deque<int> overwriteAnswers;

    void ShowMessage(const kestrel::WideString& text) override { messages.push_back(text); }
    void ShowError(const kestrel::WideString& text) override { errors.push_back(text); }
    bool AskYesNoCancel(const kestrel::WideString& text) override { return AskOkCancel(text); }
    bool AskOkCancel(const kestrel::WideString& text) override {
        questions.push_back(text);
        if (okAnswers.empty()) {
            return true;
        }
        const bool ok = okAnswers.front();
        okAnswers.pop_front();
        return ok;
    }
    bool ShowOpFailure(const kestrel::WideString& /*operation*/, int reason, const ComponentDefStruct& /*item*/,
                       bool several) override {
        refusals.push_back(reason);
        return several && answerOkToAll;
    }
    int ConfirmOverwrite(const ComponentDefStruct& /*moved*/, const ComponentDefStruct& existing, bool /*several*/) override {
        overwrites.push_back(existing.path);
        if (overwriteAnswers.empty()) {
            return 2;
        }
        const int answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }
};
