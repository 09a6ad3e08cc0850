/*
 * Keeps a class registry in memory as an ordered list of keys, each with ordered name/value pairs,
 * and moves it to and from a text file of "[key]" headers followed by "name=value" lines. Load
 * fills the list from a file, the setters and lookups edit it, and Save writes it back whole. Key
 * names and value names are matched without regard to ASCII case. ClassRegistryPath finds the file
 * under the user's data folder, and InprocServerOf follows a ProgID through its Clsid value to
 * that CLSID's InprocServer32 path.
 */
#include "shellext/ClassRegistry.h"

#include "platform/WholeFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Compares ASCII letters without regard to case. The cast to unsigned char keeps std::tolower's
// argument in its defined range for bytes above 127.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Makes every folder of the path's folder part.
bool MakeParents(const std::string& path) {
    // The search starts at index 1, so the root "/" of an absolute path is skipped. For
    // "/a/b/c.reg" it makes "/a" and then "/a/b", never the file name itself. A folder that
    // already exists is accepted, and any other mkdir failure stops the walk.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Keys and values stay on one line.
std::string OneLine(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::replace(out.begin(), out.end(), '\r', ' ');
    return out;
}

} // namespace

// A relative XDG_DATA_HOME counts as unset. With "data" and "/home/u" the result is
// "/home/u/.local/share"; when neither value is absolute, the result is empty.
std::string UserDataHomeOf(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/')
        return xdgDataHome;
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

std::string ClassRegistryPath() {
    const std::string data = UserDataHomeOf(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    // An empty data home yields an empty path, which Save rejects.
    return data.empty() ? std::string() : data + "/zoravel/classes.reg";
}

bool TClassRegistry::Load(const std::string& path) {
    FKeys.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        struct stat info {};
        // Only an absent file counts as an empty registry. A file that exists but cannot be
        // opened, or a stat that fails for any other reason, returns false.
        return ::stat(path.c_str(), &info) != 0 && errno == ENOENT;
    }
    std::string line;
    TKey* current = nullptr;
    while (std::getline(in, line)) {
        // Strips a trailing CR, so files with CRLF line ends parse the same way.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // CreateKey followed by Find sends a repeated header, even in another case, to the
            // first key of that name. Its values are appended there rather than starting a second
            // key.
            CreateKey(line.substr(1, line.size() - 2));
            current = Find(line.substr(1, line.size() - 2));
            continue;
        }
        // Only the first "=" splits the line, so values may hold "=". Lines with no "=", with a
        // leading "=", or before any header are skipped. Duplicate names are kept as read, and
        // Value returns the first of them.
        const std::size_t equals = line.find('=');
        if (current && equals != std::string::npos && equals > 0)
            current->Values.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
    return true;
}

bool TClassRegistry::Save(const std::string& path) const {
    // Parent folders are made before writing, and the whole file is rebuilt from FKeys in memory
    // order.
    if (path.empty() || !MakeParents(path))
        return false;
    std::ostringstream out;
    for (const TKey& key : FKeys) {
        out << '[' << key.Name << "]\n";
        for (const auto& [name, value] : key.Values)
            out << name << '=' << value << '\n';
    }
    const std::string content = out.str();
    return WriteWholeFile(path, content.data(), content.size());
}

TClassRegistry::TKey* TClassRegistry::Find(const std::string& key) {
    for (TKey& k : FKeys)
        if (SameName(k.Name, key))
            return &k;
    return nullptr;
}

const TClassRegistry::TKey* TClassRegistry::Find(const std::string& key) const {
    for (const TKey& k : FKeys)
        if (SameName(k.Name, key))
            return &k;
    return nullptr;
}

void TClassRegistry::CreateKey(const std::string& key) {
    // Only the first spelling of a key is kept. Newlines in it become spaces so it cannot break
    // the header line.
    if (!Find(key))
        FKeys.push_back({OneLine(key), {}});
}

void TClassRegistry::SetValue(const std::string& key, const std::string& name,
                              const std::string& value) {
    // After CreateKey, Find cannot return null, so k is used without a check. A matching name
    // keeps its stored spelling and only its value is replaced.
    CreateKey(key);
    TKey* k = Find(key);
    for (auto& [existing, stored] : k->Values)
        if (SameName(existing, name)) {
            stored = OneLine(value);
            return;
        }
    k->Values.emplace_back(OneLine(name), OneLine(value));
}

std::optional<std::string> TClassRegistry::Value(const std::string& key,
                                                 const std::string& name) const {
    if (const TKey* k = Find(key))
        for (const auto& [existing, stored] : k->Values)
            if (SameName(existing, name))
                return stored;
    return std::nullopt;
}

bool TClassRegistry::HasKey(const std::string& key) const {
    return Find(key) != nullptr;
}

void TClassRegistry::DeleteKey(const std::string& key) {
    std::erase_if(FKeys, [&](const TKey& k) { return SameName(k.Name, key); });
}

std::string InprocServerOf(const TClassRegistry& registry, const std::string& progId) {
    // For "zv_shell.ZVMenu" this reads the "@" value of "zv_shell.ZVMenu\Clsid", say "{X}", then
    // the "@" value of "CLSID\{X}\InprocServer32". A gap at either step gives an empty string.
    const std::optional<std::string> clsid = registry.Value(progId + "\\Clsid", "@");
    if (!clsid)
        return {};
    return registry.Value("CLSID\\" + *clsid + "\\InprocServer32", "@").value_or(std::string());
}
