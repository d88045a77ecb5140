// TextGrid's cell editor: an edit control laid over the current cell of row 1, its keys, and
// keeping or dropping what was typed.
#include "app/win32/text_grid.hpp"

#include <commctrl.h>
#include <imm.h>

#include <algorithm>

#include "app/win32/wide.hpp"

namespace kq73::win32 {
namespace {

constexpr UINT_PTR kEditSubclassId = 1;

}  // namespace

LRESULT CALLBACK TextGrid::EditProcThunk(HWND edit, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  try {
    return reinterpret_cast<TextGrid*>(self)->EditProc(edit, msg, wp, lp);
  } catch (...) {
    return DefSubclassProc(edit, msg, wp, lp);
  }
}

LRESULT TextGrid::EditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_GETDLGCODE:
      // Enter, Escape and Tab end the edit instead of pressing the dialog's buttons.
      return DefSubclassProc(edit, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (OnEditKeyDown(wp)) return 0;
      break;
    case WM_CHAR:
      if (wp == L'\r' || wp == L'\x1b' || wp == L'\t') return 0;  // handled on key down; no beep
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(edit, EditProcThunk, kEditSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(edit, msg, wp, lp);
}

// Keys of the overlaid edit: true when the grid handled the key.
bool TextGrid::OnEditKeyDown(WPARAM key) {
  DWORD start = 0, end = 0;
  SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit_));
  switch (key) {
    case VK_RETURN: EndEdit(true, true); return true;
    case VK_ESCAPE: EndEdit(false, true); return true;
    case VK_UP:
    case VK_DOWN: EndEdit(true, true); return true;
    case VK_TAB:
      EndEdit(true, true);
      LeaveGrid(GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_LEFT:
      if (start != 0 || end != 0) return false;  // the caret moves inside the text first
      EndEdit(true, true);
      MoveTo(col_ - 1);
      return true;
    case VK_RIGHT:
      if (start != length || end != length) return false;
      EndEdit(true, true);
      MoveTo(col_ + 1);
      return true;
    default: return false;
  }
}

void TextGrid::BeginEdit(const std::u16string* typed) {
  if (editing_) return;
  MoveTo(col_);
  if (!edit_) {
    edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 10, 10, hwnd_, nullptr,
                            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE)), nullptr);
    if (!edit_) return;
    SetWindowSubclass(edit_, EditProcThunk, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    ImmAssociateContext(edit_, nullptr);  // numbers only: the input method stays off
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  RECT cell = CellRect(col_, 1);
  RECT client;
  GetClientRect(hwnd_, &client);
  cell.right = std::min(cell.right, client.right);
  cell.bottom = std::min(cell.bottom, client.bottom);
  SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kTextInset - 1, 0));
  SetWindowPos(edit_, HWND_TOP, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, 0);
  const std::u16string text = typed ? *typed : cells_[static_cast<size_t>(col_)][1];
  SetWindowTextW(edit_, Wide(text));
  editing_ = true;
  ShowWindow(edit_, SW_SHOW);
  SetFocus(edit_);
  if (typed) {
    SendMessageW(edit_, EM_SETSEL, text.size(), text.size());
  } else {
    SendMessageW(edit_, EM_SETSEL, 0, -1);
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TextGrid::EndEdit(bool keep, bool refocus) {
  if (!editing_) return;
  editing_ = false;  // first, so that the focus change below does not end it twice
  bool changed = false;
  if (keep) {
    std::u16string& cell = cells_[static_cast<size_t>(col_)][1];
    std::u16string typed = WindowText(edit_);
    changed = typed != cell;
    cell = std::move(typed);
  }
  const bool hadFocus = GetFocus() == edit_;
  ShowWindow(edit_, SW_HIDE);
  if (refocus && hadFocus) SetFocus(hwnd_);
  InvalidateRect(hwnd_, nullptr, FALSE);
  if (changed) NotifyCommitted();
}

void TextGrid::NotifyCommitted() {
  if (const HWND parent = GetParent(hwnd_)) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd_), kCellCommitted),
                 reinterpret_cast<LPARAM>(hwnd_));
  }
}

// Tab in the editor: on to the neighbouring control of the dialog, as Tab does in the grid.
void TextGrid::LeaveGrid(bool back) {
  const HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (const HWND other = GetNextDlgTabItem(root, hwnd_, back ? TRUE : FALSE)) SetFocus(other);
}

}  // namespace kq73::win32
