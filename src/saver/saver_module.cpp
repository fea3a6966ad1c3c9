#include "saver_module.h"

#include <type_traits>

#include "desktop/cursor_api.h"
#include "form1.h"
#include "mci/mci.h"

// Looked up by name (kSaverModuleEntry): unmangled, and the module's only entry.
extern "C" [[gnu::visibility("default")]] glimmerfen::SaverForm* glimmerfen_new_saver_form(
    const glimmerfen::SaverOption& option, const glimmerfen::SaverRun& run,
    std::unique_ptr<glimmerfen::CursorApi> cursor) {
    return new glimmerfen::Form1(option, run, std::move(cursor), glimmerfen::make_mci_service());
}

// The entry has the type the program calls it through.
static_assert(std::is_same_v<decltype(&glimmerfen_new_saver_form), glimmerfen::NewSaverForm>);
