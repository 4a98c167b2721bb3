/*
 * Shows each Box through MessageBoxA with a single OK button and an icon style mapped from
 * BoxIcon, none for kNone, giving it the dialog as owner when the box asks for one.
 */
#include "selector/win32/win32_box_host.h"

namespace pikora {
namespace {

UINT IconStyle(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kInformation:
      return MB_ICONINFORMATION;
    case BoxIcon::kError:
      return MB_ICONERROR;
    case BoxIcon::kNone:
      break;
  }
  return 0;
}

}  // namespace

void Win32BoxHost::ShowBox(const Box& box) {
  const HWND owner = box.owner == BoxOwner::kDialog ? dialog_ : nullptr;
  MessageBoxA(owner, box.text.c_str(), box.caption.c_str(), MB_OK | IconStyle(box.icon));
}

}  // namespace pikora
