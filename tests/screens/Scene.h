#pragma once

#include "health/HealthSnapshot.h"
#include "health/HealthThresholds.h"
#include "panel/graphics/GraphicTexts.h"
#include "panel/kit/PanelSurface.h"
#include "support/Date.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolvenmark {

class Surface;

namespace screens {

// Fixed fake readings, so that every run draws the same pictures.
enum class Level { green, yellow, red };
HealthSnapshot sampleSnapshot(Level level);
HealthThresholds sampleThresholds();
PressureSlots samplePressureDay(Level level);
// The moment every scene is drawn at.
Date sceneNow();

// What a scene builds on: a card-like backdrop for one surface. Widgets placed in `content()` are drawn on
// the notch's black or on the popover's window colour, with padding around them.
class Backdrop : public QWidget {
public:
    explicit Backdrop(Surface& surface, int width, QWidget* parent = nullptr);
    QWidget* content() const { return m_content; }
    Surface& surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Surface& m_surface;
    QWidget* m_content;
};

// Everything a scene may keep alive until it is drawn.
struct SceneKit {
    std::vector<std::unique_ptr<QObject>> owned;

    // A surface that lives as long as the scene.
    Surface& surface(PanelSurface kind);
    template <class T, class... Args> T& make(Args&&... args) {
        auto object = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *object;
        owned.push_back(std::move(object));
        return result;
    }
};

// A scene builds one top-level widget. `after` runs once the widget is shown and laid out (to hover or
// scrub something) and before it is drawn.
struct SceneWidget {
    QWidget* widget;
    std::function<void()> after;
};

using SceneBuilder = std::function<SceneWidget(SceneKit&)>;

struct Scene {
    std::string name;
    SceneBuilder build;
};

std::vector<Scene>& scenes();

struct SceneRegistration {
    SceneRegistration(std::string name, SceneBuilder build);
};

} // namespace screens
} // namespace tolvenmark

// Adding a scene is one function:
//   TOLVENMARK_SCENE(footer_hovered) { ...; return {backdrop, [] { ... }}; }
// draws into footer-hovered@1x.png and footer-hovered@2x.png (underscores become hyphens).
#define TOLVENMARK_SCENE(name)                                                                                         \
    static tolvenmark::screens::SceneWidget scene_##name(tolvenmark::screens::SceneKit& kit);                          \
    static const tolvenmark::screens::SceneRegistration registration_##name(#name, &scene_##name);                     \
    static tolvenmark::screens::SceneWidget scene_##name([[maybe_unused]] tolvenmark::screens::SceneKit& kit)
