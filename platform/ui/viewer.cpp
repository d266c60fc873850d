// platform/ui/viewer.cpp: the text-file viewer, the editor's read-only form over a file.
#include "platform/ui/viewer.h"

#include <string>

#include "platform/rt/files.h"
#include "platform/ui/memoedit.h"
#include "platform/ui/messages.h"

namespace ui {

bool MK_VIEWER(std::string_view path) {
  std::string text;
  if (!rt::file_exists(path) || !rt::READFILE(path, text)) {
    KOM3({"Nie mox`na odczytac` pliku:", shown_path(path)}, 0, 0, 3);
    return false;
  }
  MemoEditArgs args;
  args.editable = false;
  EDYT_OPIS(text, path, args);
  return true;
}

}  // namespace ui
