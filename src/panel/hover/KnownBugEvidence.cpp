/*
 * A TextLink whose text is the known defect's sentence followed by "Read more". It is spoken as
 * the sentence alone with a hint, and it runs the given action when clicked.
 */
#include "panel/hover/KnownBugEvidence.h"

#include "panel/hover/HoverPanelContent.h"
#include "support/Text.h"

namespace tolvenmark {

namespace {

// Plain text at 0.7, like a ScrubLine. The link is drawn at full opacity, or 0.85 at rest.
constexpr TextLinkStyle evidenceStyle{.fontSize = 13,
                                      .textOpacity = 0.7,
                                      .linkOpacity = 1.0,
                                      .linkRestOpacity = 0.85,
                                      .alignment = Qt::AlignLeft,
                                      .wraps = true};

} // namespace

KnownBugEvidence::KnownBugEvidence(Surface& surface, KnownBug bug, const std::optional<MacOSVersion>& macOS,
                                   const QString& systemName, std::function<void()> action, QWidget* parent)
    : TextLink(surface, knownBugLinkText(bug, macOS, systemName, QLocale()), evidenceStyle, parent),
      m_bug(std::move(bug)) {
    // The spoken name leaves out "Read more"; the description carries what pressing does.
    setAccessibleName(knownBugSentence(m_bug, macOS, systemName, QLocale()));
    //: VoiceOver hint for a known bug's evidence
    setAccessibleDescription(localized("HoverPanel", "Opens the write-up in your browser"));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty action turns the click into a no-op.
        if (action) {
            action();
        }
    });
}

} // namespace tolvenmark
