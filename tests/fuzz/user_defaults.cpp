// Any bytes as Defaults.json: loading never crashes and never reads a file it must not; a setter then saves,
// and the saved file holds what was loaded plus the new value, so nothing loaded is lost or changed.
#include "platform/defaults/UserDefaults.h"
#include "support/JsonParse.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tolvenmark;

namespace {

QString folder;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

nlohmann::json parsedObject(std::string_view text) {
    try {
        auto value = json::parseStored(text, json::WholeNumbers::asWritten);
        return value.is_object() ? value : nlohmann::json::object();
    } catch (const std::exception&) {
        return nlohmann::json::object();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where there is room for it: every save syncs, which on a disk costs milliseconds.
    QByteArray pattern =
        QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm/tolvenmark-fuzz-XXXXXX" : "/tmp/tolvenmark-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    folder = QString::fromLocal8Bit(pattern);
    std::atexit([] { QDir(folder).removeRecursively(); });
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Defaults.json");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(size)) != qint64(size)) {
        std::abort();
    }
    file.close();

    UserDefaults defaults(path);
    defaults.setString("FuzzProbe", "set");
    nlohmann::json expected = parsedObject(text);
    expected["FuzzProbe"] = "set";

    QFile saved(path);
    if (!defaults.lastSaveSucceeded() || !saved.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    const QByteArray bytes = saved.readAll();
    if (parsedObject(std::string_view(bytes.constData(), bytes.size())) != expected) {
        std::abort();
    }
    return 0;
}
