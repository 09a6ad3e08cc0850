#pragma once

// The class registry of our own: a small text file of keys and string values, as the
// system registry's class root holds them for an in-process server. Plain C++ only, so the
// launcher reads it without anything else.
//
//   [CLSID\{80B24D00-A189-4893-AD80-D48EA338661B}\InprocServer32]
//   @=/opt/zoravel/lib/zoravel/libzv_shell.so
//   ThreadingModel=Apartment
//
// "@" is a key's unnamed value. A key without values is a section without lines.

#include <map>
#include <optional>
#include <string>
#include <vector>

// $XDG_DATA_HOME (when absolute) or ~/.local/share, without a trailing "/"; empty when
// neither can be told.
std::string UserDataHomeOf(const char* xdgDataHome, const char* home);
// The registry file: <data home>/zoravel/classes.reg.
std::string ClassRegistryPath();

class TClassRegistry {
public:
    // Reads the file; a missing file is an empty registry. False when it cannot be read.
    bool Load(const std::string& path);
    // Writes the whole file anew (temporary file, then rename); the folder is made.
    bool Save(const std::string& path) const;

    void CreateKey(const std::string& key);
    void SetValue(const std::string& key, const std::string& name, const std::string& value);
    // A missing key or value reads as nothing.
    std::optional<std::string> Value(const std::string& key, const std::string& name) const;
    bool HasKey(const std::string& key) const;
    // Removes the key and its values; a key that is not there is passed over.
    void DeleteKey(const std::string& key);
    bool Empty() const { return FKeys.empty(); }

private:
    struct TKey {
        std::string Name;
        std::vector<std::pair<std::string, std::string>> Values;
    };
    TKey* Find(const std::string& key);
    const TKey* Find(const std::string& key) const;

    std::vector<TKey> FKeys;
};

// The library that serves the ProgID ("zv_shell.ZVMenu"): its CLSID's InprocServer32 path.
// Empty when the registry does not name it.
std::string InprocServerOf(const TClassRegistry& registry, const std::string& progId);
