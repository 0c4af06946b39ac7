#pragma once

#include <QString>
#include <QTranslator>
#include <map>
#include <utility>

namespace tolvenmark::testing {

// A translation into `language` ("de"), installed in the running application while it lives: it names its
// language as a real one does and translates the texts given, by context and English source.
class FakeTranslation : public QTranslator {
public:
    using Texts = std::map<std::pair<QString, QString>, QString>;

    explicit FakeTranslation(const QString& language, Texts texts = {});
    ~FakeTranslation() override;

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override;
    bool isEmpty() const override { return false; }

private:
    Texts m_texts;
};

} // namespace tolvenmark::testing
