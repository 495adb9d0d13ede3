// The engine's sandbox as an ordinary user meets it: the renderer of an opened page runs confined
// (a seccomp filter in force). As root the engine runs without its sandbox by the library's rule,
// so the test runs as an unprivileged user (ctest runs it through scripts/as-unprivileged-user.sh)
// and is skipped as root.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserTestSupport.h"
#include "webview/BrowserProfile.h"
#include "webview/BrowserView.h"

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a line "Name:\tvalue" of a process's status.
std::optional<std::string> statusField(pid_t pid, const std::string& name) {
    std::istringstream lines(fileText("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + ":", 0) == 0) {
            const std::size_t value = line.find_first_not_of(" \t", name.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::nullopt;
}

pid_t parentOf(pid_t pid) {
    const std::optional<std::string> parent = statusField(pid, "PPid");
    return parent ? static_cast<pid_t>(std::stol(*parent)) : 0;
}

bool descendsFrom(pid_t pid, pid_t ancestor) {
    for (int depth = 0; depth < 8 && pid > 1; ++depth) {
        pid = parentOf(pid);
        if (pid == ancestor) {
            return true;
        }
    }
    return false;
}

// The renderers of this process's pages. The engine's helper program runs the zygotes, which are
// this process's children, and every renderer is forked from a zygote, keeping the zygote's
// command line: a renderer is a helper process below a zygote with no helper of its own below it.
// (With the sandbox the zygote forks its own namespace's first process, which forks the renderers.)
std::vector<pid_t> renderers() {
    std::vector<pid_t> helpers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (fileText(entry.path() / "cmdline").find("QtWebEngineProcess") != std::string::npos &&
            descendsFrom(pid, ::getpid())) {
            helpers.push_back(pid);
        }
    }
    std::vector<pid_t> found;
    for (const pid_t pid : helpers) {
        const bool zygote = parentOf(pid) == ::getpid();
        const bool parent =
            std::any_of(helpers.begin(), helpers.end(), [&](pid_t other) { return parentOf(other) == pid; });
        if (!zygote && !parent) {
            found.push_back(pid);
        }
    }
    return found;
}

TEST(RendererSandbox, TheRendererOfAnOpenedPageRunsUnderItsSandbox) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "runs as root, where the engine runs without its sandbox; run it as an unprivileged user "
                        "(scripts/as-unprivileged-user.sh)";
    }
    webview::BrowserProfile profile;
    profile.setResourceProvider([](const QUrl&) -> std::optional<webview::Resource> {
        return webview::Resource{"<html><body>page</body></html>", "text/html"};
    });
    webview::BrowserView view(profile);
    view.resize(200, 100);
    view.show();
    ASSERT_TRUE(webviewTest::loadAndWait(*view.browserPage(), QUrl(QStringLiteral("res://myapp/page.html"))));

    const std::vector<pid_t> pids = renderers();
    ASSERT_FALSE(pids.empty()) << "no renderer process of this test found";
    for (const pid_t pid : pids) {
        SCOPED_TRACE("renderer " + std::to_string(pid));
        // 2: a seccomp filter confines the process; an engine without its sandbox leaves 0.
        EXPECT_EQ(statusField(pid, "Seccomp"), std::optional<std::string>("2"));
    }
}

}  // namespace
