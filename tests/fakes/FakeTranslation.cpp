/*
 * A QTranslator that answers only from a map keyed by context and English source, installed in the
 * application for as long as it lives.
 */
#include "fakes/FakeTranslation.h"

#include <QCoreApplication>

namespace tolvenmark::testing {

FakeTranslation::FakeTranslation(const QString& language, Texts texts) : m_texts(std::move(texts)) {
    // Stored under the key ("Locale", "en"), so a lookup of that text yields the language.
    m_texts[{QStringLiteral("Locale"), QStringLiteral("en")}] = language;
    QCoreApplication::installTranslator(this);
}

FakeTranslation::~FakeTranslation() {
    QCoreApplication::removeTranslator(this);
}

QString FakeTranslation::translate(const char* context, const char* source, const char*, int) const {
    const auto found = m_texts.find({QString::fromUtf8(context), QString::fromUtf8(source)});
    return found == m_texts.end() ? QString() : found->second;
}

} // namespace tolvenmark::testing
