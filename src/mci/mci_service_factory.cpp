#include <QCoreApplication>
#include <QMetaObject>
#include <memory>

#include "mci.h"
#include "mci_error_report.h"
#include "mci_interpreter.h"

namespace glimmerfen {

std::unique_ptr<MciService> make_mci_service() {
    auto report = std::make_shared<MciErrorReport>();
    // The service may run on a thread of its own (the saver's music does); the message is
    // a window, and is shown on the user-interface thread.
    return std::make_unique<MciInterpreter>(std::string(), [report](MCIERROR e) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [report, e] { report->show(e); }, Qt::QueuedConnection);
    });
}

}  // namespace glimmerfen
