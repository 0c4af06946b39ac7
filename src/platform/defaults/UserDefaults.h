#pragma once

#include "support/StoredFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {

// A typed key-value store over one JSON file ("~/.config/Tolvenmark/Defaults.json"). A value of another
// type than the one asked for reads as absent; every write and removal is saved at once, atomically. A file
// that does not decode (or is too large or too deeply nested to be ours) is kept aside and the store starts
// empty; a file that exists but cannot be read is left alone, saves fail and the values live in memory for
// this run. No fallbacks beyond the file.
class UserDefaults {
public:
    explicit UserDefaults(QString filePath = defaultPath());

    static QString defaultPath();
    const QString& filePath() const { return m_file.path(); }

    bool contains(const std::string& key) const;

    std::optional<bool> boolValue(const std::string& key) const;
    std::optional<std::int64_t> integerValue(const std::string& key) const; // whole numbers only
    std::optional<double> doubleValue(const std::string& key) const;        // any number
    std::optional<std::string> stringValue(const std::string& key) const;
    std::optional<std::vector<std::string>> stringListValue(const std::string& key) const;
    std::optional<QByteArray> dataValue(const std::string& key) const;
    std::optional<nlohmann::json> jsonValue(const std::string& key) const; // any stored value as it is

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, std::int64_t value);
    void setDouble(const std::string& key, double value);
    void setString(const std::string& key, const std::string& value);
    void setStringList(const std::string& key, const std::vector<std::string>& value);
    void setData(const std::string& key, const QByteArray& value);
    void setJson(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);

    // Whether the last save reached the disk.
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }

private:
    void load();
    void store(const std::string& key, nlohmann::json value);
    void save();

    StoredFile m_file;
    nlohmann::json m_values = nlohmann::json::object();
    bool m_lastSaveSucceeded = true;
};

} // namespace tolvenmark
