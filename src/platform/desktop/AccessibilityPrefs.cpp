/*
 * Keeps the desktop's contrast, motion and colour-scheme settings current by reading them from the
 * Settings portal on the session bus. start() subscribes to SettingChanged, registers
 * onOwnerChanged through watchOwner and sends an asynchronous ReadAll. A ReadAll reply replaces
 * m_values wholesale, while each signal patches one key. Both paths end in apply(), which
 * recomputes AccessibilitySettings and emits changed() only when the result differs. answered()
 * fires once: after the first ReadAll reply or error, or at once when there is no bus.
 */
#include "platform/desktop/AccessibilityPrefs.h"

#include "platform/desktop/AccessibilityLog.h"
#include "platform/session/SourceState.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace tolvenmark {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

// Past this limit asyncCall delivers an error reply, so a silent portal costs at most a quarter
// second before answered() fires.
constexpr int readAllTimeoutMs = 250;

// A value that is itself a container (an accent colour, a list) arrives as a QDBusArgument; nothing read
// here is one, so such values are dropped rather than demarshalled.
QVariant plain(const QVariant& value) {
    // Nested variants unwrap recursively: a QDBusVariant holding a QDBusVariant holding a uint
    // yields the uint.
    if (value.typeId() == qMetaTypeId<QDBusVariant>()) {
        return plain(value.value<QDBusVariant>().variant());
    }
    if (value.typeId() == qMetaTypeId<QDBusArgument>()) {
        return {};
    }
    return value;
}

// a{sa{sv}}
PortalSettings parseReadAll(const QDBusMessage& reply) {
    PortalSettings settings;
    // An empty or mistyped reply gives an empty map, which AccessibilitySettings::from turns into
    // everything off.
    if (reply.arguments().isEmpty() || reply.arguments().constFirst().typeId() != qMetaTypeId<QDBusArgument>()) {
        return settings;
    }
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    // The signature is checked before streaming, so the operator>> calls below only ever read a
    // map of the shape they expect.
    if (argument.currentSignature() != QLatin1String("a{sa{sv}}")) {
        return settings;
    }
    argument.beginMap();
    while (!argument.atEnd()) {
        QString space;
        QVariantMap values;
        argument.beginMapEntry();
        // Values can still come wrapped after this, so each one is passed through plain() below.
        argument >> space >> values;
        argument.endMapEntry();
        QVariantMap plainValues;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // A value that plain() drops is left out, so `from` sees that key as absent and falls
            // back to other keys.
            if (const QVariant value = plain(it.value()); value.isValid()) {
                plainValues.insert(it.key(), value);
            }
        }
        settings.insert(space, plainValues);
    }
    argument.endMap();
    return settings;
}

} // namespace

AccessibilityPrefs::AccessibilityPrefs(QDBusConnection sessionBus, QObject* parent)
    : QObject(parent), m_bus(std::move(sessionBus)) {}

AccessibilityPrefs::~AccessibilityPrefs() = default;

void AccessibilityPrefs::start() {
    // Only the first call does anything; a second start() would otherwise subscribe twice and
    // deliver each change twice.
    if (m_started) {
        return;
    }
    m_started = true;
    // Here answered() is emitted inside start(), before a caller that connects afterwards is
    // listening, so such a caller should check hasAnswer().
    if (!m_bus.isConnected()) {
        qCInfo(logAccessibility, "No session bus: contrast and motion settings stay off");
        markAnswered();
        return;
    }
    // Qt's bus matches the slot by its exact text, which must be normalised (no spaces between the types).
    // The bus finds the slot's argument types by name: a process that has not used QDBusVariant yet would
    // silently never deliver the signal.
    qRegisterMetaType<QDBusVariant>();
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), QStringLiteral("ssv"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    watchOwner(m_watcher, m_bus, service, this, &AccessibilityPrefs::onOwnerChanged);
    readAll();
}

void AccessibilityPrefs::readAll() {
    // ReadAll asks only for the namespaces that `from` reads, so the reply carries nothing that
    // would be dropped.
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAll"));
    call << AccessibilitySettings::namespaces();
    // The watcher is parented to this object and is released with deleteLater in onReadAllReply.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, readAllTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &AccessibilityPrefs::onReadAllReply);
}

void AccessibilityPrefs::onReadAllReply(QDBusPendingCallWatcher* watcher) {
    // The reply is copied out before the watcher is scheduled for deletion.
    const QDBusMessage reply = watcher->reply();
    watcher->deleteLater();
    // This branch covers errors and the timeout alike; m_values keeps whatever an earlier read or
    // signal left there.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(logAccessibility, "The settings portal did not answer (%s): contrast and motion settings stay off",
               qUtf8Printable(describe(QDBusError(reply))));
        markAnswered();
        return;
    }
    // Replacing the whole map means keys that vanished since the last read stop counting.
    m_values = parseReadAll(reply);
    apply();
    // answered() comes after apply(), so a listener to it already sees the new settings.
    markAnswered();
}

void AccessibilityPrefs::onSettingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
    // Signals for namespaces that `from` never reads are ignored, so they cause no recomputation.
    if (!AccessibilitySettings::namespaces().contains(space)) {
        return;
    }
    // A value that cannot be used removes the key instead of keeping a stale one, so the next
    // fallback key takes over.
    if (const QVariant plainValue = plain(value.variant()); plainValue.isValid()) {
        m_values[space].insert(key, plainValue);
    } else {
        m_values[space].remove(key);
    }
    apply();
}

void AccessibilityPrefs::onOwnerChanged(const QString&, const QString&, const QString& newOwner) {
    // A portal that starts (or restarts) after us is read anew; one that leaves keeps the last values.
    if (!newOwner.isEmpty()) {
        readAll();
    }
}

void AccessibilityPrefs::apply() {
    const AccessibilitySettings settings = AccessibilitySettings::from(m_values);
    // Comparing first keeps changed() quiet when a signal alters nothing that is derived, such as
    // a key no rule reads.
    if (settings == m_settings) {
        return;
    }
    m_settings = settings;
    qCInfo(logAccessibility, "Increased contrast %s, reduced motion %s, colour scheme %s",
           settings.increasesContrast ? "on" : "off", settings.reducesMotion ? "on" : "off",
           settings.colorScheme ? name(*settings.colorScheme).data() : "unstated");
    Q_EMIT changed();
}

void AccessibilityPrefs::markAnswered() {
    // Both the error paths and the success path call this function, but answered() is still
    // emitted at most once.
    if (m_hasAnswer) {
        return;
    }
    m_hasAnswer = true;
    Q_EMIT answered();
}

} // namespace tolvenmark
