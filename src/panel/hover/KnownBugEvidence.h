#pragma once

#include "health/KnownBug.h"
#include "health/MacOSVersion.h"
#include "panel/kit/TextLink.h"

#include <functional>
#include <optional>

namespace tolvenmark {

// The hover panel's evidence for a known defect: its sentence and "Read more", all of it one link to the
// defect's write-up. Read as the sentence alone, with a hint that it opens the write-up.
class KnownBugEvidence : public TextLink {
    Q_OBJECT

public:
    KnownBugEvidence(Surface& surface, KnownBug bug, const std::optional<MacOSVersion>& macOS,
                     const QString& systemName, std::function<void()> action, QWidget* parent = nullptr);

    const KnownBug& bug() const { return m_bug; }

private:
    KnownBug m_bug;
};

} // namespace tolvenmark
