// PreviewPane's pixels: the preview converted to pane pixels once, and the paint.
#include <algorithm>
#include <cmath>

#include "app/status_lines.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/layout.hpp"
#include "app/win32/offscreen_paint.hpp"
#include "app/win32/preview_pane.hpp"
#include "app/win32/wide.hpp"
#include "util/plane.hpp"
#include "util/tolerances.hpp"

namespace kq73::win32 {
namespace {

constexpr COLORREF kPaperColour = RGB(255, 255, 255);
constexpr COLORREF kBorderColour = RGB(128, 128, 128);
constexpr COLORREF kCurveColour = RGB(0, 0, 192);
constexpr COLORREF kPolygonColour = RGB(176, 196, 222);  // faint: the control polygon
constexpr COLORREF kUnderlayColour = RGB(214, 214, 214);  // fainter: the selected lines beneath
constexpr int kUnderlayWidth = 3;                         // pixels at 100 %
constexpr COLORREF kPointColour = RGB(0, 0, 0);
constexpr COLORREF kFirstPointColour = RGB(208, 0, 0);
constexpr COLORREF kNumberColour = RGB(64, 64, 64);
constexpr COLORREF kHoverColour = RGB(208, 0, 0);
constexpr COLORREF kHoverBoxColour = RGB(255, 255, 225);  // a tooltip's pale yellow
constexpr int kMarkHalf = 2;       // half the side of a point's square mark, 96-dpi pixels
constexpr int kFirstMarkHalf = 4;  // point 1: a larger filled square
constexpr int kLabelGap = 2;       // a number stands this far beyond the larger mark's edge
constexpr int kHoverRingHalf = 6;  // the ring around the point under the mouse
constexpr int kPickedRingHalf = 5;  // the ring around the picked point
constexpr int kHoverBoxPad = 3;    // room around the hover text
constexpr int kStatusInset = 2;
// Pixel coordinates beyond this are clipped before they reach GDI, whose coordinates are
// 32-bit on Windows NT but far smaller inside some drivers.
constexpr double kPixelLimit = 1.0e6;
// Arcs whose radius in pixels is below this are drawn as their chord: a smaller one is a dot.
constexpr double kMinArcRadiusPx = 0.5;
// Arcs are drawn as polylines whose chords stray at most this far from the arc (pixels), and
// of at most kMaxArcSteps chords. GDI's own Arc rounds its bounding square and its radial
// points apart, so a chain of arcs drawn that way shows gaps at the joints; polylines through
// the arcs' own ends meet exactly.
constexpr double kArcSagittaPx = 0.25;
constexpr int kMaxArcSteps = 4096;

LONG ToPixelCoordinate(double v) {
  if (!(v > -kPixelLimit)) return static_cast<LONG>(-kPixelLimit);  // also a not-a-number
  if (v > kPixelLimit) return static_cast<LONG>(kPixelLimit);
  return static_cast<LONG>(std::lround(v));
}

POINT ToPoint(const TPreviewFrame& frame, TPoint p) {
  const TPoint px = frame.ToPixel(p);
  return POINT{ToPixelCoordinate(px.x), ToPixelCoordinate(px.y)};
}

// Draws with a pen and restores the old one when it goes out of scope.
class ScopedPen {
 public:
  ScopedPen(HDC dc, int style, int width, COLORREF colour)
      : dc_(dc), pen_(CreatePen(style, width, colour)), old_(SelectObject(dc, pen_)) {}
  ~ScopedPen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

// Pales what is drawn in r: every other pixel, in a checker pattern, becomes white.
void Dim(HDC dc, const RECT& r) {
  static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  const HBITMAP bits = CreateBitmap(8, 8, 1, 1, kChecker);
  const HBRUSH brush = CreatePatternBrush(bits);
  // A monochrome pattern draws its 0 bits in the text colour and its 1 bits in the background
  // colour; ORed onto the drawing, black leaves a pixel as it is and white whitens it.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  const HGDIOBJ old = SelectObject(dc, brush);
  constexpr DWORD kDestOrPattern = 0x00FA0089;
  PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, kDestOrPattern);
  SelectObject(dc, old);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  DeleteObject(brush);
  DeleteObject(bits);
}

void FillWith(HDC dc, const RECT& r, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void FrameWith(HDC dc, const RECT& r, COLORREF colour) {
  const HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

// The numbers' measures in the font the pane draws them with.
TLabelMetrics PreviewPane::LabelMetrics() const {
  TLabelMetrics m;
  m.offset = Scale(kFirstMarkHalf + kLabelGap, dpi_);
  const HDC dc = GetDC(hwnd_);
  if (!dc) return m;
  const HGDIOBJ old = numberFont_ ? SelectObject(dc, numberFont_) : nullptr;
  TEXTMETRICW tm{};
  SIZE digits{};
  // The widest of the ten digits decides, so that no number is wider than its rectangle.
  for (const wchar_t digit : std::wstring(L"0123456789")) {
    SIZE size{};
    if (GetTextExtentPoint32W(dc, &digit, 1, &size)) digits.cx = std::max(digits.cx, size.cx);
  }
  if (digits.cx > 0) m.digitWidth = static_cast<double>(digits.cx);
  if (GetTextMetricsW(dc, &tm)) m.height = static_cast<double>(tm.tmHeight);
  if (old) SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  return m;
}

void PreviewPane::Convert(const TPreview& preview) {
  polylines_.clear();
  controlPolygon_.clear();
  underlay_.clear();
  marks_.clear();
  labels_.clear();
  status_.clear();
  shown_ = TPreview{};
  shown_.points = preview.points;
  shown_.frame = preview.frame;
  shown_.width = preview.width;
  shown_.height = preview.height;
  shown_.picked = preview.picked;
  if (!hasPreview_) return;
  const TPreviewFrame& frame = preview.frame;
  polylines_.reserve(preview.polylines.size());
  for (const std::vector<TPoint>& line : preview.polylines) {
    std::vector<POINT>& px = polylines_.emplace_back();
    px.reserve(line.size());
    for (const TPoint& p : line) px.push_back(ToPoint(frame, p));
  }
  for (const TPoint& p : preview.controlPolygon) controlPolygon_.push_back(ToPoint(frame, p));
  underlay_.reserve(preview.underlay.size());
  for (const std::vector<TPoint>& line : preview.underlay) {
    std::vector<POINT>& px = underlay_.emplace_back();
    px.reserve(line.size());
    for (const TPoint& p : line) px.push_back(ToPoint(frame, p));
  }
  for (const TPreviewArc& a : preview.arcs) {
    // Counter-clockwise from the start angle to the end angle (the same angle: a full turn).
    const double sweep = ArcSweepDeg(a.sa, a.ea);
    const double r = a.r * frame.scale;
    int steps = 1;  // too small or too large to bend on the screen: its chord
    if (r >= kMinArcRadiusPx && r <= kPreviewMaxArcRadiusPx) {
      const double stepDeg = 2 * std::acos(std::max(-1.0, 1 - kArcSagittaPx / r)) / kRadPerDegExact;
      steps = std::clamp(static_cast<int>(std::ceil(sweep / stepDeg)), 1, kMaxArcSteps);
    }
    std::vector<POINT>& px = polylines_.emplace_back();
    px.reserve(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
      const double deg = k == steps ? a.ea : a.sa + sweep * k / steps;
      px.push_back(ToPoint(frame, ArcPointDeg({a.cx, a.cy}, a.r, deg)));
    }
  }
  marks_.reserve(preview.points.size());
  for (const TPreviewPoint& p : preview.points) marks_.push_back(ToPoint(frame, TPoint{p.x, p.y}));
  for (const TPreviewLabel& l : PlaceLabels(preview, LabelMetrics())) {
    const RECT box{ToPixelCoordinate(l.left), ToPixelCoordinate(l.top), ToPixelCoordinate(l.right),
                   ToPixelCoordinate(l.bottom)};
    labels_.push_back(Label{box, std::to_wstring(preview.points[static_cast<size_t>(l.point)].no)});
  }
  status_ = preview.status;
}

void PreviewPane::OnPaint() {
  PaintOffscreen(hwnd_, [this](HDC dc, const RECT& client) { Draw(dc, client); });
}

void PreviewPane::Draw(HDC dc, const RECT& client) const {
  FillWith(dc, client, kBackColour);
  const RECT area{0, 0, client.right, std::min(client.bottom, static_cast<LONG>(drawingHeight_))};
  FillWith(dc, area, kPaperColour);

  // Nothing outside the drawing area: a curve far outside the fitted box stays inside it.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  if (hasPreview_) {
    DrawShapes(dc);
    DrawMarks(dc);
    DrawHover(dc, area);
  }
  if (dimmed_) DrawComputing(dc, area);
  RestoreDC(dc, saved);
  FrameWith(dc, area, kBorderColour);
  if (GetFocus() == hwnd_) {
    RECT focus = area;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }

  const std::u16string_view shown = dimmed_ ? kComputingText : std::u16string_view(status_);
  if (!shown.empty()) {
    RECT text{kStatusInset, area.bottom + gap_, client.right - kStatusInset, client.bottom};
    const HGDIOBJ oldFont = statusFont_ ? SelectObject(dc, statusFont_) : nullptr;
    const auto width = [dc](std::u16string_view piece) {
      const std::u16string w(piece);
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, Wide(w), static_cast<int>(w.size()), &size);
      return static_cast<int>(size.cx);
    };
    const std::u16string status = StatusLines(shown, width, text.right - text.left);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, Wide(status), static_cast<int>(status.size()), &text,
              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    if (oldFont) SelectObject(dc, oldFont);
  }
}

void PreviewPane::DrawShapes(HDC dc) const {
  const int line = std::max(1, Scale(1, dpi_));
  if (!underlay_.empty()) {
    ScopedPen pen(dc, PS_SOLID, std::max(1, Scale(kUnderlayWidth, dpi_)), kUnderlayColour);
    for (const std::vector<POINT>& px : underlay_)
      if (px.size() >= 2) Polyline(dc, px.data(), static_cast<int>(px.size()));
  }
  if (controlPolygon_.size() >= 2) {
    ScopedPen pen(dc, PS_SOLID, line, kPolygonColour);
    Polyline(dc, controlPolygon_.data(), static_cast<int>(controlPolygon_.size()));
  }
  ScopedPen pen(dc, PS_SOLID, line, kCurveColour);
  for (const std::vector<POINT>& px : polylines_) {
    if (px.size() >= 2) Polyline(dc, px.data(), static_cast<int>(px.size()));
  }
}

// Every point's mark, and the numbers that found a place.
void PreviewPane::DrawMarks(HDC dc) const {
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    const POINT& m = marks_[i];
    const bool first = i == 0;
    const int half = Scale(first ? kFirstMarkHalf : kMarkHalf, dpi_);
    const RECT box{m.x - half, m.y - half, m.x + half + 1, m.y + half + 1};
    if (first) {
      FillWith(dc, box, kFirstPointColour);
    } else {
      FrameWith(dc, box, kPointColour);
    }
  }
  // The picked point: a ring in the hover's colour, so it shows what Delete and X/Y act on.
  for (std::size_t i = 0; i < marks_.size() && i < shown_.points.size(); ++i) {
    if (shown_.picked <= 0 || shown_.points[i].no != shown_.picked) continue;
    const int ring = Scale(kPickedRingHalf, dpi_);
    const POINT& m = marks_[i];
    FrameWith(dc, RECT{m.x - ring, m.y - ring, m.x + ring + 1, m.y + ring + 1}, kHoverColour);
  }
  const HGDIOBJ oldFont = numberFont_ ? SelectObject(dc, numberFont_) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kNumberColour);
  for (const Label& l : labels_) TextOutW(dc, l.box.left, l.box.top, l.text.c_str(), static_cast<int>(l.text.size()));
  if (oldFont) SelectObject(dc, oldFont);
}

// The last preview dimmed, with 計算中… in a box in the middle of the drawing area.
void PreviewPane::DrawComputing(HDC dc, const RECT& area) const {
  Dim(dc, area);
  const std::wstring text = Wide(std::u16string(kComputingText));
  const HGDIOBJ oldFont = statusFont_ ? SelectObject(dc, statusFont_) : nullptr;
  RECT size{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &size, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int pad = Scale(kHoverBoxPad * 2, dpi_);
  const LONG w = size.right + 2 * pad, h = size.bottom + 2 * pad;
  const LONG left = (area.left + area.right - w) / 2, top = (area.top + area.bottom - h) / 2;
  RECT box{left, top, left + w, top + h};
  FillWith(dc, box, kHoverBoxColour);
  FrameWith(dc, box, kBorderColour);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont) SelectObject(dc, oldFont);
}

// The point under the mouse: a ring around its mark and, beside it, its number and
// coordinates in a box kept inside the drawing area.
void PreviewPane::DrawHover(HDC dc, const RECT& area) const {
  if (hover_ < 0 || hover_ >= static_cast<int>(marks_.size()) || hoverText_.empty()) return;
  const POINT m = marks_[static_cast<size_t>(hover_)];
  const int ring = Scale(kHoverRingHalf, dpi_);
  const RECT ringBox{m.x - ring, m.y - ring, m.x + ring + 1, m.y + ring + 1};
  FrameWith(dc, ringBox, kHoverColour);

  const HGDIOBJ oldFont = statusFont_ ? SelectObject(dc, statusFont_) : nullptr;
  RECT text{0, 0, 0, 0};
  DrawTextW(dc, hoverText_.c_str(), static_cast<int>(hoverText_.size()), &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  const int pad = Scale(kHoverBoxPad, dpi_);
  const LONG w = text.right + 2 * pad, h = text.bottom + 2 * pad;
  // Right of and below the ring where there is room, else left of or above it.
  LONG left = m.x + ring + pad, top = m.y + ring + pad;
  if (left + w > area.right) left = std::max(area.left, m.x - ring - pad - w);
  if (top + h > area.bottom) top = std::max(area.top, m.y - ring - pad - h);
  RECT box{left, top, left + w, top + h};
  FillWith(dc, box, kHoverBoxColour);
  FrameWith(dc, box, kBorderColour);
  InflateRect(&box, -pad, -pad);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, hoverText_.c_str(), static_cast<int>(hoverText_.size()), &box, DT_SINGLELINE | DT_NOPREFIX);
  if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace kq73::win32
