#include "output_covers.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace glimmerfen {

OutputCovers::~OutputCovers() { close_all(); }

void OutputCovers::cover_all_but(QScreen* layout_output) {
    layout_output_ = layout_output;
    if (!following_) {
        following_ = true;
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { sync(); });
        // A cover whose output is removed would be moved by the toolkit onto another output.
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen* gone) {
            for (auto& c : covers_)
                if (c && c->output() == gone) c->close();
            sync();
        });
    }
    sync();
}

void OutputCovers::sync() {
    // The layout's output has the saver's own window: a cover there (the layout moved to it
    // when its own output went) would hide the movie.
    for (auto& c : covers_)
        if (c && c->output() == layout_output_) c->close();
    std::erase_if(covers_, [](const QPointer<OutputCover>& c) { return c.isNull(); });
    for (QScreen* s : QGuiApplication::screens()) {
        if (s == layout_output_) continue;
        const bool covered = std::any_of(covers_.begin(), covers_.end(),
                                         [s](const QPointer<OutputCover>& c) { return c->output() == s; });
        if (covered) continue;
        auto* cover = new OutputCover(s, background_);
        connect(cover, &OutputCover::activity, this, &OutputCovers::activity);
        cover->show_on_output();
        covers_.emplace_back(cover);
    }
}

void OutputCovers::close_all() {
    for (auto& c : covers_)
        if (c) c->close();
    covers_.clear();
}

}  // namespace glimmerfen
