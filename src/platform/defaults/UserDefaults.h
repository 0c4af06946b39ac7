#pragma once

#include "support/MainThreadTask.h"
#include "support/StoredFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace tolvenmark {

// A typed key-value store over one JSON file ("~/.config/Tolvenmark/Defaults.json"). A value of another
// type than the one asked for reads as absent. The writes and removals of one turn of the event loop are saved
// together, in one atomic replacement of the file, off the main thread, one save after another; what is not
// saved yet is saved when the application is about to quit and when the store goes. A file that does not
// decode (or is too large or too deeply nested to be ours) is kept aside and the store starts empty; a file
// that exists but cannot be read is left alone, saves fail and the values live in memory for this run. No
// fallbacks beyond the file. Main thread only.
class UserDefaults {
public:
    explicit UserDefaults(QString filePath = defaultPath());
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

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

    // How long the quit waits for the last save: a volume that stopped answering must not hold it up for good.
    static constexpr double flushBound = 5;

    // Saves what changed now, without waiting for the turn of the event loop, and waits until every save has
    // ended, at most `bound` seconds. False when one is still under way then.
    bool flush(double bound = flushBound);

    // Whether the last save that ended reached the disk.
    bool lastSaveSucceeded() const;

private:
    struct Saver;

    void load();
    void store(const std::string& key, nlohmann::json value);
    void changed();
    void handOver();

    StoredFile m_file;
    nlohmann::json m_values = nlohmann::json::object();
    std::shared_ptr<Saver> m_saver; // shared with the thread of a save under way
    QObject m_context;              // the queued save and the quit's flush die with the store
    TaskHandle m_dueSave;
};

} // namespace tolvenmark
