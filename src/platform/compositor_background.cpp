#include "compositor_background.h"

#include <wayland-client.h>

#include <QColor>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "shm_buffer.h"
#include "toolkit_wayland.h"
#include "viewporter-client-protocol.h"
#include "windowing_system.h"

namespace glimmerfen {
namespace {

constexpr int kSmallSide = 8;
constexpr int kMargin = 2;

// Kept with the window's native window; puts the colour on each surface the toolkit makes for it.
class Filler : public QObject {
public:
    Filler(QWindow& window, QColor colour) : QObject(&window), window_(window), colour_(colour) {
        window.installEventFilter(this);
        wayland_globals();  // asked now, known by the time the window is shown
    }
    ~Filler() override { forget(); }

    void set_colour(QColor colour) {
        colour_ = colour;
        pixels_.reset();
        fill();
    }

    bool eventFilter(QObject*, QEvent* e) override {
        // Each exposure is the moment the surface is configured; the commit also applies the
        // places of its subsurfaces, which the toolkit commits only when it paints.
        if (e->type() == QEvent::Expose || e->type() == QEvent::Resize) fill();
        // The toolkit destroys the surface as the window hides, and makes a new one (perhaps
        // at the same address) when it shows again.
        if (e->type() == QEvent::Hide) forget();
        return false;
    }

private:
    void forget() {
        if (viewport_) wp_viewport_destroy(viewport_);
        viewport_ = nullptr;
        pixels_.reset();
        surface_ = nullptr;
    }

    void fill() {
        const WaylandGlobals& g = wayland_globals();
        wl_surface* surface = window_.isExposed() ? toolkit_wayland_surface(window_) : nullptr;
        if (surface != surface_) forget();
        if (!surface || !g.shm) return;
        surface_ = surface;
        if (g.viewporter && !viewport_) {
            viewport_ = wp_viewporter_get_viewport(g.viewporter, surface);
            // The middle of a small buffer of the colour: a compositor that filters as it
            // scales then finds the same colour beyond every edge, never a blend into black.
            const wl_fixed_t margin = wl_fixed_from_int(kMargin), side = wl_fixed_from_int(kSmallSide - 2 * kMargin);
            wp_viewport_set_source(viewport_, margin, margin, side, side);
        }
        const QSize size = viewport_ ? QSize(kSmallSide, kSmallSide) : window_.size();
        if (!pixels_ || pixels_->size() != size) {
            pixels_ = std::make_unique<ShmBuffer>(g.shm, size, nullptr);
            if (!pixels_->ok()) return;
            const QRgb rgb = colour_.rgb() | 0xff000000u;
            for (int y = 0; y < size.height(); ++y) {
                auto* row =
                    reinterpret_cast<QRgb*>(pixels_->pixels() + pixels_->stride() * static_cast<std::size_t>(y));
                std::fill(row, row + size.width(), rgb);
            }
            wl_surface_attach(surface, pixels_->buffer(), 0, 0);
            wl_surface_damage(surface, 0, 0, size.width(), size.height());
        }
        if (viewport_) wp_viewport_set_destination(viewport_, window_.width(), window_.height());
        wl_surface_commit(surface);
        wl_display_flush(toolkit_wayland_display());
    }

    QWindow& window_;
    QColor colour_;
    wl_surface* surface_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    std::unique_ptr<ShmBuffer> pixels_;
};

}  // namespace

void fill_by_compositor(QWidget& widget, const QColor& colour) {
    if (!on_wayland()) return;
    widget.winId();
    QWindow* window = widget.windowHandle();
    if (!window) return;
    for (QObject* child : window->children())
        if (auto* f = dynamic_cast<Filler*>(child)) return f->set_colour(colour);
    new Filler(*window, colour);
}

}  // namespace glimmerfen
