#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace tolvenmark::testing {

// `gdbus <command> --address <bus> <arguments>` as a script would run it, started at once and left running while
// the test's event loop serves the call:
//   Gdbus call(bus.address(), QStringLiteral("call"), {"--dest", name, "--object-path", path, "--method", m});
//   ASSERT_TRUE(call.wait());
//   EXPECT_EQ(call.output(), "('Snoozed until 8 PM',)\n");
class Gdbus {
public:
    Gdbus(const QString& address, const QString& command, const QStringList& arguments);
    ~Gdbus();
    Gdbus(const Gdbus&) = delete;
    Gdbus& operator=(const Gdbus&) = delete;

    // Runs the event loop until gdbus has finished (bounded); false when it did not.
    bool wait();
    bool isFinished() const { return m_finished; }
    bool succeeded() const { return m_succeeded; } // finished with status 0
    QString output() const { return m_output; }
    QString errorOutput() const { return m_errorOutput; }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_output;
    QString m_errorOutput;
    bool m_finished = false;
    bool m_succeeded = false;
};

} // namespace tolvenmark::testing
