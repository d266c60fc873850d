// app/frame.h: the program's entry and exit (AppSys, Main) and the two operations of the
// application frame that the menu starts by name: the enterprise and branch switch
// (_wyb_zakl) and the counterparty list (Ktr_delmota).
// Not here: the main screen and its menu (mainmenu.h), the data directory (datadir.h).
#pragma once

#include <functional>
#include <string>

#include "platform/rt/value.h"

namespace app {

inline constexpr const char* kWindowTitle = "System WELTA - program DELMOTAUNKI";
inline constexpr const char* kDefaultInstallDir = "C:\\TALV_ORN";
inline constexpr const char* kProgramId = "delmota";
inline constexpr const char* kVersion = "36.05a";
// The counterparty list's table set and its modes.
inline constexpr const char* kKtrSet =
    "DOKUMENT | DELMOTA | WALUTY | PLATNOSC | ODSETKI | KSIEGA | ZAKLAD_S | KONTRAHE | OPIS | "
    "ZAKLAD";
inline constexpr const char* kKtrModes = "SSSSSSSSSS";

// Declares the public TlvEkran and opens the application window with its title.
void AppSys();
// The program: `pathini` is the first command-line argument (NIL when none); anything but a
// text means the default installation directory. Returns NIL after MFKONIEC.
rt::Value Main(const rt::Value& pathini = rt::Value());

// The enterprise and branch switch: the suite's chooser, then both settings families again
// (program settings first) exactly when a code changed. The selected work area is kept.
rt::Value _wyb_zakl();
// The counterparty list on the ten tables of kKtrSet; `jaki_kontr` reaches the browser as it
// came. The selected work area is kept.
rt::Value Ktr_delmota(const rt::Value& jaki_kontr = rt::Value());

// A counterparty chosen from the list on the register's tables (opened shared for the length
// of the call), then `run` with its number while its KONTRAHE row is current. Esc in the list
// runs nothing; a table set that cannot be opened is reported. The selected work area is kept.
void for_chosen_counterparty(const std::function<void(const std::string&)>& run);

// Registers the frame's public procedures by name ("_wyb_zakl", "Ktr_delmota", "AppSys" ...).
void register_frame_procedures();

}  // namespace app
