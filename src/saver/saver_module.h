#pragma once
// The module that plays: the saver's window with its movie player and its music, built as a
// library of its own and loaded only by the modes that play (the program's saver_loader).
// The program resolves this one entry by name; the module takes every other symbol it needs
// (the rules, the toolkit's helpers, the desktop's interfaces) from the program itself.
#include <memory>

#include "saver_form.h"

namespace glimmerfen {

class CursorApi;
struct SaverOption;
struct SaverRun;

// Form1 for `run`, with the platform's cursor calls and the MCI service. `option` outlives it.
using NewSaverForm = SaverForm* (*)(const SaverOption& option, const SaverRun& run, std::unique_ptr<CursorApi> cursor);

// The module's file, beside the program's own, and the name of its entry (a NewSaverForm).
inline constexpr char kSaverModuleFile[] = "glimmerfen-saver.so";
inline constexpr char kSaverModuleEntry[] = "glimmerfen_new_saver_form";

}  // namespace glimmerfen
