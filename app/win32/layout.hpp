// The dialog's layout: every control with its id, kind, caption, place and size in pixels at
// 96 dots per inch (the window multiplies them by the monitor's scale), the preview pane to
// the right of the controls, and the colours.
#pragma once

#include <windows.h>

#include "app/curve_kinds.hpp"
#include "app/form_view.hpp"
#include "app/win32/resource.h"

namespace kq73::win32 {

inline constexpr wchar_t kTitle[] = L"kq73－曲線の作図";
// The client area without the preview; the preview pane widens it to the right.
inline constexpr int kClientWidth = 465;
inline constexpr int kClientHeight = 427;
inline constexpr int kPaneWidth = 360;
inline constexpr COLORREF kBackColour = RGB(192, 220, 192);

// The panels only draw a raised edge; their controls sit on the window itself, at window
// coordinates (Panel1 starts at the window's origin, the preview's panel right of it, the
// bottom panel below both and as wide as the client area).
inline constexpr RECT kPanel1 = {0, 0, 465, 386};
inline constexpr RECT kPreviewPanel = {465, 0, 465 + kPaneWidth, 386};
inline constexpr int kBottomPanelTop = 386;

// The preview pane's window inside its panel: the drawing area on top, a gap, then the status
// line (three lines of text, word-wrapped).
inline constexpr int kPreviewX = 469, kPreviewY = 4;
inline constexpr int kPreviewStatusH = 48;
inline constexpr int kPreviewGap = 4;
inline constexpr int kPreviewW = kPreviewPaneWidth, kPreviewDrawH = kPreviewPaneHeight;
inline constexpr int kPreviewH = kPreviewDrawH + kPreviewGap + kPreviewStatusH;

// The grids' height leaves room, above their horizontal scroll bar, for the header row (12),
// row 1 (24) and the two grid lines: the client height minus the scroll bar must hold this.
inline constexpr int kGridRowsHeight = 12 + 1 + 24 + 1;

enum class Kind { Radio, Edit, Label, Grid, Button, Check };
enum class FontKind { Form, Gothic12, Gothic11 };

struct ControlSpec {
  int id;
  Kind kind;
  const wchar_t* caption;
  int x, y, w, h;
  DWORD style;  // extra styles: alignment, the default button, the first of a group
  FontKind font;
};

// In creation order, which is also the Tab order.
inline constexpr ControlSpec kControls[] = {
    {IDC_RADIO1 + 0, Kind::Radio, kCurveKinds[0].wideCaption, 8, 8, 265, 17, WS_GROUP, FontKind::Form},
    {IDC_RADIO1 + 1, Kind::Radio, kCurveKinds[1].wideCaption, 8, 32, 185, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 2, Kind::Radio, kCurveKinds[2].wideCaption, 8, 55, 270, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 3, Kind::Radio, kCurveKinds[3].wideCaption, 8, 79, 249, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 4, Kind::Radio, kCurveKinds[4].wideCaption, 8, 103, 249, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 5, Kind::Radio, kCurveKinds[5].wideCaption, 8, 127, 193, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 6, Kind::Radio, kCurveKinds[6].wideCaption, 8, 151, 225, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 7, Kind::Radio, kCurveKinds[7].wideCaption, 8, 175, 265, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 8, Kind::Radio, kCurveKinds[8].wideCaption, 8, 199, 297, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 9, Kind::Radio, kCurveKinds[9].wideCaption, 8, 223, 305, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 10, Kind::Radio, kCurveKinds[10].wideCaption, 8, 247, 369, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 11, Kind::Radio, kCurveKinds[11].wideCaption, 8, 271, 241, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 12, Kind::Radio, kCurveKinds[12].wideCaption, 8, 295, 289, 17, 0, FontKind::Form},
    {IDC_RADIO1 + 13, Kind::Radio, kCurveKinds[13].wideCaption, 8, 319, 121, 17, 0, FontKind::Form},
    // 定数ａ stands right-aligned against Edit1, clear of RadioButton2's caption.
    {IDC_LABEL1, Kind::Label, L"定数ａ", 192, 32, 46, 16, SS_RIGHT, FontKind::Form},
    {IDC_EDIT1, Kind::Edit, L"0.5", 240, 28, 49, 24, WS_GROUP, FontKind::Form},
    {IDC_LABEL2, Kind::Label, L"分割数", 340, 135, 45, 16, SS_LEFT, FontKind::Form},
    {IDC_EDIT2, Kind::Edit, L"7", 400, 132, 57, 24, WS_GROUP, FontKind::Form},
    // 許容差 under 分割数, its box under Edit2; 円弧で近似 under them (both right of the options'
    // captions on their rows). Checked, the tolerance takes the divisions' place.
    {IDC_CHECK_TOL, Kind::Check, L"許容差（mm）", 290, 164, 106, 17, WS_GROUP, FontKind::Form},
    {IDC_EDIT_TOL, Kind::Edit, L"1", 400, 160, 57, 24, WS_GROUP, FontKind::Form},
    {IDC_CHECK_ARCS, Kind::Check, L"円弧で近似", 318, 190, 90, 17, WS_GROUP, FontKind::Form},
    // 閉じる and the picked point's X and Y right of the options, in the rows under 円弧で近似
    // that their captions leave free.
    {IDC_CHECK_CLOSED, Kind::Check, L"閉じる", 384, 247, 66, 17, WS_GROUP, FontKind::Form},
    {IDC_LABEL_X, Kind::Label, L"X", 258, 275, 14, 16, SS_RIGHT, FontKind::Form},
    {IDC_EDIT_X, Kind::Edit, L"", 274, 271, 84, 22, WS_GROUP, FontKind::Form},
    {IDC_LABEL_Y, Kind::Label, L"Y", 362, 275, 14, 16, SS_RIGHT, FontKind::Form},
    {IDC_EDIT_Y, Kind::Edit, L"", 378, 271, 79, 22, WS_GROUP, FontKind::Form},
    // 元の線を残す under 円弧で近似, right of the captions of the options on its rows; only a
    // selection enables it.
    {IDC_CHECK_KEEP, Kind::Check, L"元の線を残す", 318, 216, 120, 17, WS_GROUP, FontKind::Form},
    {IDC_LABEL3, Kind::Label, L"閉図形でw0≠wn時、w0優先", 313, 303, 144, 14, SS_RIGHT, FontKind::Gothic12},
    // One pixel lower than RadioButton14's bottom, which it would otherwise overlap.
    {IDC_LABEL4, Kind::Label, L"（制御点）", 56, 336, 61, 16, SS_LEFT, FontKind::Form},
    // The grids reach down to Panel1's edge, so that row 1 stays whole above the scroll bar.
    {IDC_SG1, Kind::Grid, L"", 128, 319, 169, 64, WS_GROUP, FontKind::Gothic11},
    {IDC_SG2, Kind::Grid, L"", 304, 319, 153, 64, WS_GROUP, FontKind::Gothic11},
    // LabelM ("処理中です" while OK works) sits at the bottom of Panel1, left of the grids.
    {IDC_LABELM, Kind::Label, L"", 1, 369, 126, 16, SS_CENTER, FontKind::Form},
    {IDC_BUTTON1, Kind::Button, L"ＯＫ (&Y)", 4, 390, 85, 35, WS_GROUP | BS_DEFPUSHBUTTON | BS_NOTIFY, FontKind::Form},
    {IDC_BUTTON2, Kind::Button, L"キャンセル (&N)", 100, 390, 130, 35, WS_GROUP | BS_NOTIFY, FontKind::Form},
    // The check boxes right of the buttons, within the width the dialog has without preview.
    {IDC_CHECK_PREVIEW, Kind::Check, L"プレビュー", 244, 399, 92, 17, WS_GROUP, FontKind::Form},
    {IDC_CHECK_CURVE, Kind::Check, L"曲線属性", 344, 399, 84, 17, WS_GROUP, FontKind::Form},
};

// Characters the X and Y boxes take: a coordinate as the exchange file writes it.
inline constexpr int kCoordinateMaxChars = 24;

inline constexpr int kRadioCount = kCurveKindCount;

}  // namespace kq73::win32
