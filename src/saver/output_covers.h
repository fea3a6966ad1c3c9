#pragma once
// The covers of every output but the layout's, kept in step with the outputs the compositor
// has: a cover appears on an output that is added and goes with one that is removed.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <vector>

#include "output_cover.h"

class QScreen;

namespace glimmerfen {

class OutputCovers : public QObject {
    Q_OBJECT
public:
    explicit OutputCovers(QColor background) : background_(background) {}
    ~OutputCovers() override;

    // Covers for every output except `layout_output`, and from now on for every output added.
    void cover_all_but(QScreen* layout_output);
    void close_all();

signals:
    void activity();

private:
    void sync();

    QColor background_;
    QPointer<QScreen> layout_output_;
    std::vector<QPointer<OutputCover>> covers_;
    bool following_ = false;
};

}  // namespace glimmerfen
