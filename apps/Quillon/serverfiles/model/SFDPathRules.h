// CSFDPathRules: what the server file dialog does with paths typed by the user or handed in by its
// caller, and with the paths chosen: globals replaced, typed names resolved (absolute, relative to
// the folder shown, or as a server data path), the files to select at start-up, and the chosen
// server paths turned into the forms the system stores ("userdata:/...", "public:/...", data-path
// relative). Every question about a file system goes to the dialog's adapter.
//
// Typed paths are outside input. A local name is resolved lexically ("." and ".." steps folded)
// before it is tested, which reaches nothing the user could not browse to anyway; a server name is
// sanitized by the server, and a candidate that still holds a ".." step is not tried, so that a
// typed name never walks out of the server folders it is resolved in.
#pragma once

#include <string>
#include <vector>

class CSFDAdapter;

class CSFDPathRules {
public:
    using Text = std::u16string;
    static constexpr const char16_t* DebugTarget = u"SFDDebug";

    CSFDPathRules(CSFDAdapter& adapter, bool localOnly) : m_adapter(adapter), m_localOnly(localOnly) {}

    // Replaces every "$(UserName)", "$(UserDir)", "$(VeltraneRoot)" and "$(SharedPublicDir)".
    void ResolveGlobalsInPath(Text& path) const;
    // True with the resolved path when the typed path exists on the side (local true: this
    // machine); tried as an absolute path, then relative to the current folder, then as a server
    // data path. Never throws.
    bool ResolvePath(const Text& path, const Text& currentFolder, bool local, Text& resolved) const;
    // The names to select when every file lies in the default path's folder; a single wild-card
    // name there becomes the filter (when none is set yet). False, nothing to select, otherwise.
    bool SetFilesToSelect(const Text& defaultPath, const std::vector<Text>& files, Text& filter,
                          std::vector<Text>& names) const;
    // The chosen server paths in the forms the system stores; URI forms and local paths unchanged.
    void MakeResultsRelativeToVltRoot(std::vector<Text>& results, const Text& publicFolder) const;

    // "." and ".." steps of a local path folded away ("/a/b/../c" is "/a/c"; ".." at the root stays
    // at the root).
    static Text NormalLocalPath(const Text& path);

private:
    bool tryCandidate(const Text& candidate, bool local, Text& resolved) const;

    CSFDAdapter& m_adapter;
    bool m_localOnly;
};
