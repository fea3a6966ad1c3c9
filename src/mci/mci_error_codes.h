/*
 * Gives the error numbers names, so that the interpreter can return them and the text table can
 * look them up by the same constants. They are plain constexpr numbers in a namespace of their
 * own, not an enum, so they pass as MCIERROR without a cast. None of them is 0, which the
 * interpreter returns for success and tests for as false.
 */
#pragma once
// MCI's documented error numbers (MCIERR_BASE 256 onwards).
#include "mci.h"

namespace glimmerfen::mcierr {

constexpr MCIERROR invalid_device_id = 257;
constexpr MCIERROR unrecognized_keyword = 259;
constexpr MCIERROR unrecognized_command = 261;
constexpr MCIERROR hardware = 262;
constexpr MCIERROR invalid_device_name = 263;
constexpr MCIERROR out_of_memory = 264;
// Returned when a file is opened without an alias and its own path is already a name in use; a
// clash of aliases gives duplicate_alias.
constexpr MCIERROR device_open = 265;
constexpr MCIERROR cannot_load_driver = 266;
constexpr MCIERROR missing_command_string = 267;
constexpr MCIERROR missing_string_argument = 269;
constexpr MCIERROR bad_integer = 270;
constexpr MCIERROR missing_parameter = 273;
constexpr MCIERROR unsupported_function = 274;
constexpr MCIERROR file_not_found = 275;
constexpr MCIERROR device_not_ready = 276;
constexpr MCIERROR cannot_use_all = 279;
constexpr MCIERROR extension_not_found = 281;
constexpr MCIERROR outofrange = 282;
constexpr MCIERROR flags_not_compatible = 284;
constexpr MCIERROR duplicate_alias = 289;
constexpr MCIERROR missing_device_name = 292;
constexpr MCIERROR no_closing_quote = 294;
constexpr MCIERROR duplicate_flags = 295;
constexpr MCIERROR invalid_file = 296;
constexpr MCIERROR filename_required = 304;
constexpr MCIERROR extra_characters = 305;
constexpr MCIERROR device_not_installed = 306;
constexpr MCIERROR wave_outputs_unsuitable = 326;
constexpr MCIERROR seq_port_inuse = 337;
constexpr MCIERROR seq_no_midi_present = 343;
constexpr MCIERROR file_read = 348;

}  // namespace glimmerfen::mcierr
