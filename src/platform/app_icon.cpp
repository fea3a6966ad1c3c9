#include "app_icon.h"

#include <QPixmap>

// The resource lives in this static library; a resource of a static library is only
// registered once something calls its initialiser, which must be outside any namespace.
static void register_icon_resource() { Q_INIT_RESOURCE(glimmerfen_icon); }

namespace glimmerfen {

QIcon app_icon() {
    register_icon_resource();
    const QPixmap picture(QStringLiteral(":/glimmerfen/glimmerfen_icon.png"));
    QIcon icon;
    // The window manager and the task bar pick the size they show; give them the usual ones.
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(picture.scaledToWidth(side, Qt::SmoothTransformation));
    return icon;
}

}  // namespace glimmerfen
