// Draws named scenes of the panel views from fixed fake data, offscreen, at device pixel ratios 1 and 2:
//   tolvenmark_screens <output folder> [scene...]
#include "Scene.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

using tolvenmark::screens::Scene;
using tolvenmark::screens::SceneKit;
using tolvenmark::screens::scenes;

// Three passes run events that were posted while earlier ones were handled, such as layout
// requests, before anything is drawn.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

bool save(QWidget& widget, double ratio, const QString& path) {
    // The image holds device pixels while `render` paints in logical ones: a 300×200 widget at
    // ratio 2 gives a 600×400 image; the transparent fill keeps unpainted areas clear.
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image.save(path);
}

bool draw(const Scene& scene, const QDir& folder) {
    // The kit is declared before the widget, so it is destroyed after it: the widget may still
    // point into objects the kit owns.
    SceneKit kit;
    auto built = scene.build(kit);
    std::unique_ptr<QWidget> widget(built.widget);
    widget->ensurePolished();
    // A height of 0, or no height-for-width at all, falls back to the size hint's height.
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(widget->width()) : 0;
    widget->resize(widget->width(), height > 0 ? height : widget->sizeHint().height());
    widget->show();
    settle();
    // `after` runs only once the widget is shown and settled, and a second settle lets its changes
    // lay out before saving.
    if (built.after) {
        built.after();
        settle();
    }
    const QString base = folder.filePath(QString::fromStdString(scene.name));
    // `&&` skips the 2x picture once the 1x one has failed.
    const bool saved =
        save(*widget, 1, base + QStringLiteral("@1x.png")) && save(*widget, 2, base + QStringLiteral("@2x.png"));
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(base));
    return saved;
}

constexpr const char* usage = "usage: tolvenmark_screens [output folder] [scene...]\n"
                              "Draws the named scenes (all without names) into the folder, build/screenshots by "
                              "default.\n";

} // namespace

int main(int argc, char** argv) {
    // Before the toolkit sees them: an option taken for the folder once left a folder named "--help" behind.
    for (int i = 1; i < argc; ++i) {
        // Any argument beginning with "-", including a lone "-", ends the run with status 2.
        if (argv[i][0] == '-') {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    // A platform the caller chose is kept; otherwise drawing needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // A fixed font keeps the pictures from depending on the machine's default.
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // Read after QApplication has taken out its own options; `mid(1)` drops the program name.
    const QStringList arguments = QApplication::arguments().mid(1);
    const QDir folder(arguments.value(0, QStringLiteral("build/screenshots")));
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    const QStringList wanted = arguments.mid(1);
    bool ok = true;
    for (const Scene& scene : scenes()) {
        if (wanted.isEmpty() || wanted.contains(QString::fromStdString(scene.name))) {
            // `draw` comes first so every wanted scene is still drawn after a failure; the run
            // exits with 1 if any scene failed.
            ok = draw(scene, folder) && ok;
        }
    }
    return ok ? 0 : 1;
}
