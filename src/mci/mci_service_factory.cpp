#include <memory>

#include "mci.h"
#include "mci_error_report.h"
#include "mci_interpreter.h"

namespace glimmerfen {

std::unique_ptr<MciService> make_mci_service() {
    auto report = std::make_shared<MciErrorReport>();
    return std::make_unique<MciInterpreter>(std::string(), [report](MCIERROR e) { report->show(e); });
}

}  // namespace glimmerfen
