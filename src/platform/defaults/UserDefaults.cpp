/*
 * Keeps the settings as one JSON object in memory and persists it through a background Saver.
 * Every setter and remove goes through store or changed, which queues a single handOver on the
 * event loop; handOver serialises the whole object and passes the text to the Saver. The Saver
 * writes on a detached thread and, of the texts that arrive during a write, keeps only the newest
 * for the next write. flush forces a queued handOver and waits, bounded, for the Saver to go idle;
 * it runs at quit and in the destructor. Typed getters return nullopt for a missing key or a value
 * of another JSON type.
 */
#include "platform/defaults/UserDefaults.h"

#include "support/JsonParse.h"
#include "support/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace tolvenmark {

namespace {

// Bytes are stored as {"data": "<base64>"} so they keep their type beside strings.
constexpr const char* dataKey = "data";

// Exactly one member, "data", holding a string; an object with any other keys is not treated as
// bytes.
bool isData(const nlohmann::json& value) {
    return value.is_object() && value.size() == 1 && value.contains(dataKey) && value[dataKey].is_string();
}

} // namespace

// Writes the newest text handed to it, on a thread of its own while there is one to write; the texts handed
// over while a save runs are written after it, only the newest of them.
struct UserDefaults::Saver : std::enable_shared_from_this<Saver> {
    explicit Saver(StoredFile stored) : file(std::move(stored)) {}

    void save(QByteArray text) {
        std::unique_lock lock(mutex);
        // Overwriting pending keeps only the newest text.
        pending = std::move(text);
        // The run under way picks up pending once its current write ends.
        if (running) {
            return;
        }
        running = true;
        try {
            // The thread holds a shared_ptr to the Saver, so the Saver outlives the store if the
            // store goes during a save.
            std::thread([saver = shared_from_this()] { saver->run(); }).detach();
        } catch (const std::system_error&) {
            // Unlocked first because run locks the same mutex.
            lock.unlock();
            run(); // no thread to be had: here, then
        }
    }

    void run() {
        std::unique_lock lock(mutex);
        while (pending) {
            // The text is taken under the lock but written with it released, so save() can hand
            // over newer text meanwhile.
            const QByteArray text = std::move(*pending);
            pending.reset();
            lock.unlock();
            const auto written = file.save(text);
            if (!written) {
                qCCritical(logApp, "Could not save the settings to %s: %s", qUtf8Printable(file.path()),
                           qUtf8Printable(written.error()));
            }
            lock.lock();
            // Records only the outcome of the latest write in this loop.
            succeeded = written.has_value();
        }
        // Cleared and notified under the lock, so waitUntilIdle cannot miss it.
        running = false;
        idle.notify_all();
    }

    bool waitUntilIdle(double seconds) {
        std::unique_lock lock(mutex);
        // The predicate guards against spurious wakeups; false when the time runs out with a save
        // still running.
        return idle.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !running; });
    }

    const StoredFile file; // saves only; the store loaded it
    std::mutex mutex;
    std::condition_variable idle;
    std::optional<QByteArray> pending;
    bool running = false;
    bool succeeded = true;
};

UserDefaults::UserDefaults(QString filePath) : m_file(std::move(filePath)) {
    load();
    // After the load, so that a file that could not be read stays refused.
    m_saver = std::make_shared<Saver>(m_file);
    // Without an application there is no quit signal, and only the destructor flushes.
    if (auto* application = QCoreApplication::instance()) {
        // With m_context as the receiver, the connection is dropped when the store is destroyed.
        QObject::connect(application, &QCoreApplication::aboutToQuit, &m_context, [this] { flush(); });
    }
}

UserDefaults::~UserDefaults() {
    flush();
}

QString UserDefaults::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as is an empty one.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/Tolvenmark/Defaults.json");
}

void UserDefaults::load() {
    const auto bytes = m_file.load(logApp());
    // On a failed load m_values stays the empty object.
    if (!bytes) {
        return;
    }
    try {
        // A stored 2.0 stays a double: the types as written are what the typed reads judge.
        auto parsed =
            json::parseStored(std::string_view(bytes->constData(), bytes->size()), json::WholeNumbers::asWritten);
        // A top-level array or scalar is set aside rather than used.
        if (!parsed.is_object()) {
            m_file.setAside(QStringLiteral("the settings are not a JSON object; using defaults"), logApp());
            return;
        }
        m_values = std::move(parsed);
    } catch (const std::exception& error) {
        // Any parse error sets the file aside; the store keeps its empty object.
        m_file.setAside(QStringLiteral("%1; using defaults").arg(QString::fromUtf8(error.what())), logApp());
    }
}

bool UserDefaults::contains(const std::string& key) const {
    return m_values.contains(key);
}

std::optional<bool> UserDefaults::boolValue(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_boolean()) {
        return std::nullopt;
    }
    return it->get<bool>();
}

std::optional<std::int64_t> UserDefaults::integerValue(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    // Unsigned values above INT64_MAX read as absent rather than wrapping.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(u);
    }
    // A floating number fails both checks, so a stored 2.0 reads as absent here.
    if (it->is_number_integer()) {
        return it->get<std::int64_t>();
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const std::string& key) const {
    const auto it = m_values.find(key);
    // Integers pass too and are converted to double.
    if (it == m_values.end() || !it->is_number()) {
        return std::nullopt;
    }
    return it->get<double>();
}

std::optional<std::string> UserDefaults::stringValue(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::stringListValue(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> list;
    for (const auto& item : *it) {
        if (!item.is_string()) {
            // One non-string item makes the whole list absent.
            return std::nullopt;
        }
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<QByteArray> UserDefaults::dataValue(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !isData(*it)) {
        return std::nullopt;
    }
    const auto& text = (*it)[dataKey].get_ref<const std::string&>();
    auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

std::optional<nlohmann::json> UserDefaults::jsonValue(const std::string& key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::nullopt;
    }
    return *it;
}

void UserDefaults::setBool(const std::string& key, bool value) {
    store(key, value);
}
void UserDefaults::setInteger(const std::string& key, std::int64_t value) {
    store(key, value);
}
void UserDefaults::setDouble(const std::string& key, double value) {
    store(key, value);
}
void UserDefaults::setString(const std::string& key, const std::string& value) {
    store(key, value);
}
void UserDefaults::setStringList(const std::string& key, const std::vector<std::string>& value) {
    store(key, value);
}
void UserDefaults::setJson(const std::string& key, nlohmann::json value) {
    store(key, std::move(value));
}

void UserDefaults::setData(const std::string& key, const QByteArray& value) {
    store(key, nlohmann::json{{dataKey, value.toBase64().toStdString()}});
}

void UserDefaults::remove(const std::string& key) {
    // Removing a key that is not there schedules no save.
    if (m_values.erase(key) > 0) {
        changed();
    }
}

void UserDefaults::store(const std::string& key, nlohmann::json value) {
    // Stored without comparison: setting the same value again still schedules a save.
    m_values[key] = std::move(value);
    changed();
}

// Each save syncs the file and its folder: a burst of settings, a load or a reset, is saved once.
void UserDefaults::changed() {
    // The queued handOver will serialise the latest values, so nothing more needs scheduling.
    if (m_dueSave.isActive()) {
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        handOver(); // no event loop to wait for
        return;
    }
    m_dueSave = runSoon(&m_context, [this] { handOver(); });
}

void UserDefaults::handOver() {
    // Cancelled so that, when flush calls this directly, the queued task does not save again.
    m_dueSave.cancel();
    // Invalid UTF-8 in a stored string is written as U+FFFD instead of throwing out of a setter.
    const std::string text = m_values.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    m_saver->save(QByteArray::fromStdString(text));
}

bool UserDefaults::flush(double bound) {
    if (m_dueSave.isActive()) {
        // Only when a save is queued; otherwise nothing changed since the last handOver.
        handOver();
    }
    if (m_saver->waitUntilIdle(bound)) {
        return true;
    }
    qCCritical(logApp, "The settings were not saved to %s within %g s", qUtf8Printable(m_file.path()), bound);
    return false;
}

bool UserDefaults::lastSaveSucceeded() const {
    // The lock is needed because the saver thread writes succeeded.
    const std::lock_guard lock(m_saver->mutex);
    return m_saver->succeeded;
}

} // namespace tolvenmark
