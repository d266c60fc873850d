// demands/demands.h: the public face of the payment demands: the procedures the menu and the
// other subsystems call by name, registered here.
// Not here: the work table, templates, memo and print run (their own headers, private to
// this folder and its tests).
#pragma once

namespace demands {

// Registers the demands' public procedures: the menu's g__wezw and g_wezwanie, druk_przel
// (the registers' demand keys), the work table's open_wezw/close_wezw and the shared line
// reader read_line.
void register_procedures();

}  // namespace demands
