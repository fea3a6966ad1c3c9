#include "gl_frame_renderer.h"

#include <mpv/render.h>
#include <mpv/render_gl.h>

#include <QExposeEvent>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "render_updates.h"

namespace glimmerfen {
namespace {

// The GL surface: whenever the compositor shows (more of) it, and for each new frame, the
// current frame is drawn when the toolkit delivers the surface's next update, paced by the
// compositor: nothing is drawn for a surface it does not show.
class MovieSurface : public QWindow {
public:
    explicit MovieSurface(GlFrameRenderer& renderer) : renderer_(renderer) { setSurfaceType(QSurface::OpenGLSurface); }

protected:
    void exposeEvent(QExposeEvent*) override { requestUpdate(); }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) renderer_.draw();
        return QWindow::event(e);
    }

private:
    GlFrameRenderer& renderer_;
};

void* gl_function(void*, const char* name) {
    QOpenGLContext* current = QOpenGLContext::currentContext();
    return current ? reinterpret_cast<void*>(current->getProcAddress(name)) : nullptr;
}

// No wait for the compositor's frame callback in each swap: mpv times the frames itself,
// and a surface the compositor does not show would hold the GUI thread there.
QSurfaceFormat unthrottled_format() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    return format;
}

}  // namespace

std::unique_ptr<GlFrameRenderer> GlFrameRenderer::make(mpv_handle* mpv, QWidget* owner, RendererWish wish) {
    std::unique_ptr<GlFrameRenderer> renderer(new GlFrameRenderer());
    if (!renderer->create(mpv, owner, wish)) return nullptr;
    return renderer;
}

bool GlFrameRenderer::create(mpv_handle* mpv, QWidget* owner, RendererWish wish) {
    const QSurfaceFormat format = unthrottled_format();
    offscreen_.setFormat(format);
    offscreen_.create();
    context_.setFormat(format);
    if (!context_.create() || !context_.makeCurrent(&offscreen_)) return false;
    QOpenGLFunctions* gl = context_.functions();
    const auto* renderer = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
    const auto* vendor = reinterpret_cast<const char*>(gl->glGetString(GL_VENDOR));
    if (choose_frame_renderer(wish, renderer ? renderer : "", vendor ? vendor : "") != FrameRenderer::gl) {
        context_.doneCurrent();
        return false;
    }
    mpv_opengl_init_params init{gl_function, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const bool made = mpv_render_context_create(&render_, mpv, params) >= 0;
    context_.doneCurrent();
    if (!made) {
        render_ = nullptr;
        return false;
    }
    post_render_updates(render_, owner);
    surface_ = new MovieSurface(*this);
    surface_->setFormat(format);
    view_ = QWidget::createWindowContainer(surface_, owner);
    view_->setGeometry(owner->rect());
    return true;
}

GlFrameRenderer::~GlFrameRenderer() {
    if (render_) {
        // mpv frees its GL objects on the context it made them on.
        context_.makeCurrent(&offscreen_);
        post_render_updates(render_, nullptr);
        mpv_render_context_free(render_);
        context_.doneCurrent();
    }
    delete view_;  // and the surface with it, before the context goes
}

bool GlFrameRenderer::frame_waiting() {
    return render_ && (mpv_render_context_update(render_) & MPV_RENDER_UPDATE_FRAME) != 0;
}

void GlFrameRenderer::draw_soon() {
    if (surface_) surface_->requestUpdate();
}

void GlFrameRenderer::draw() {
    if (!render_ || !surface_ || !surface_->isExposed() || !context_.makeCurrent(surface_)) return;
    const qreal ratio = surface_->devicePixelRatio();
    mpv_opengl_fbo target{static_cast<int>(context_.defaultFramebufferObject()),
                          static_cast<int>(surface_->width() * ratio), static_cast<int>(surface_->height() * ratio), 0};
    // The window's own framebuffer has its origin at the bottom.
    int flip = 1;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(render_, params);
    context_.swapBuffers(surface_);
    mpv_render_context_report_swap(render_);
}

}  // namespace glimmerfen
