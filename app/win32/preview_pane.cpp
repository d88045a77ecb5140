#include "app/win32/preview_pane.hpp"

#include <algorithm>
#include <cmath>

#include "app/preview.hpp"
#include "app/win32/child_window.hpp"
#include "app/win32/dpi.hpp"
#include "app/win32/layout.hpp"
#include "app/win32/wide.hpp"

namespace kq73::win32 {
namespace {

constexpr wchar_t kClassName[] = L"Kq73PreviewPane";
constexpr COLORREF kPaperColour = RGB(255, 255, 255);
constexpr COLORREF kBorderColour = RGB(128, 128, 128);
constexpr COLORREF kCurveColour = RGB(0, 0, 192);
constexpr COLORREF kPolygonColour = RGB(176, 196, 222);  // faint: the control polygon
constexpr COLORREF kPointColour = RGB(0, 0, 0);
constexpr COLORREF kFirstPointColour = RGB(208, 0, 0);
constexpr COLORREF kNumberColour = RGB(64, 64, 64);
constexpr int kMarkHalf = 2;       // half the side of a point's square mark, 96-dpi pixels
constexpr int kFirstMarkHalf = 4;  // point 1: a larger filled square
constexpr int kLabelGap = 2;       // a number stands this far right of and above its mark
constexpr int kStatusInset = 2;
// Pixel coordinates beyond this are clipped before they reach GDI, whose coordinates are
// 32-bit on Windows NT but far smaller inside some drivers.
constexpr double kPixelLimit = 1.0e6;
// Arcs whose radius in pixels is outside this range are drawn as their chord: GDI's Arc
// cannot take larger boxes, and a smaller one is a dot.
constexpr double kMaxArcRadiusPx = 1.0e5;
constexpr double kMinArcRadiusPx = 0.5;
// The radial points that tell GDI where an arc starts and ends lie this far from the centre
// at least, so that rounding them to pixels keeps their directions.
constexpr double kRadialLengthPx = 1000.0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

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

}  // namespace

bool PreviewPane::Register(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ChildWindowProc<PreviewPane>;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0;
}

PreviewPane* PreviewPane::Create(HWND parent, int id, HINSTANCE instance) {
  const HWND hwnd = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  return hwnd ? reinterpret_cast<PreviewPane*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

LRESULT PreviewPane::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // OnPaint covers every pixel
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void PreviewPane::SetMetrics(int drawingHeight, int gap, int dpi, HFONT statusFont, HFONT numberFont) {
  drawingHeight_ = drawingHeight;
  gap_ = gap;
  dpi_ = dpi;
  statusFont_ = statusFont;
  numberFont_ = numberFont;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PreviewPane::Show(const TPreview* preview) {
  polylines_.clear();
  controlPolygon_.clear();
  arcs_.clear();
  marks_.clear();
  status_.clear();
  hasPreview_ = preview != nullptr;
  if (preview) {
    const TPreviewFrame& frame = preview->frame;
    polylines_.reserve(preview->polylines.size());
    for (const std::vector<TPoint>& line : preview->polylines) {
      std::vector<POINT>& px = polylines_.emplace_back();
      px.reserve(line.size());
      for (const TPoint& p : line) px.push_back(ToPoint(frame, p));
    }
    for (const TPoint& p : preview->controlPolygon) controlPolygon_.push_back(ToPoint(frame, p));
    for (const TPreviewArc& a : preview->arcs) {
      const double r = a.r * frame.scale;
      const TPoint start{a.cx + a.r * std::cos(a.sa * kDegToRad), a.cy + a.r * std::sin(a.sa * kDegToRad)};
      const TPoint end{a.cx + a.r * std::cos(a.ea * kDegToRad), a.cy + a.r * std::sin(a.ea * kDegToRad)};
      PixelArc arc{};
      // GDI's default direction is counter-clockwise in its y-down coordinates, which is the
      // drawing's counter-clockwise once y is turned up: from the start's direction to the end's.
      arc.asLine = !(r >= kMinArcRadiusPx && r <= kMaxArcRadiusPx);
      if (arc.asLine) {
        arc.from = ToPoint(frame, start);
        arc.to = ToPoint(frame, end);
      } else {
        const TPoint c = frame.ToPixel(TPoint{a.cx, a.cy});
        arc.box = RECT{ToPixelCoordinate(c.x - r), ToPixelCoordinate(c.y - r), ToPixelCoordinate(c.x + r),
                       ToPixelCoordinate(c.y + r)};
        const double radial = std::max(r, kRadialLengthPx);
        arc.from = POINT{ToPixelCoordinate(c.x + radial * std::cos(a.sa * kDegToRad)),
                         ToPixelCoordinate(c.y - radial * std::sin(a.sa * kDegToRad))};
        arc.to = POINT{ToPixelCoordinate(c.x + radial * std::cos(a.ea * kDegToRad)),
                       ToPixelCoordinate(c.y - radial * std::sin(a.ea * kDegToRad))};
      }
      arcs_.push_back(arc);
    }
    marks_.reserve(preview->points.size());
    for (const TPreviewPoint& p : preview->points) {
      Mark mark{ToPoint(frame, TPoint{p.x, p.y}), 0, std::to_wstring(p.no)};
      // Points on the same pixel (the last point of a closed figure on point 1) stack their numbers.
      for (const Mark& other : marks_) {
        if (other.at.x == mark.at.x && other.at.y == mark.at.y) ++mark.labelLine;
      }
      marks_.push_back(std::move(mark));
    }
    status_.assign(Wide(preview->status));
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void PreviewPane::OnPaint() {
  PAINTSTRUCT ps;
  const HDC target = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  const HDC dc = CreateCompatibleDC(target);
  const HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
  if (dc && bitmap) {
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    Draw(dc, client);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
  }
  if (bitmap) DeleteObject(bitmap);
  if (dc) DeleteDC(dc);
  EndPaint(hwnd_, &ps);
}

void PreviewPane::Draw(HDC dc, const RECT& client) const {
  const HBRUSH back = CreateSolidBrush(kBackColour);
  FillRect(dc, &client, back);
  DeleteObject(back);
  const RECT area{0, 0, client.right, std::min(client.bottom, static_cast<LONG>(drawingHeight_))};
  const HBRUSH paper = CreateSolidBrush(kPaperColour);
  FillRect(dc, &area, paper);
  DeleteObject(paper);

  // Nothing outside the drawing area: a curve far outside the fitted box stays inside it.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const int line = std::max(1, Scale(1, dpi_));
  if (hasPreview_) {
    if (controlPolygon_.size() >= 2) {
      ScopedPen pen(dc, PS_SOLID, line, kPolygonColour);
      Polyline(dc, controlPolygon_.data(), static_cast<int>(controlPolygon_.size()));
    }
    {
      ScopedPen pen(dc, PS_SOLID, line, kCurveColour);
      for (const std::vector<POINT>& px : polylines_) {
        if (px.size() >= 2) Polyline(dc, px.data(), static_cast<int>(px.size()));
      }
      for (const PixelArc& arc : arcs_) {
        if (arc.asLine) {
          const POINT chord[2] = {arc.from, arc.to};
          Polyline(dc, chord, 2);
        } else {
          Arc(dc, arc.box.left, arc.box.top, arc.box.right, arc.box.bottom, arc.from.x, arc.from.y, arc.to.x,
              arc.to.y);
        }
      }
    }
    const HGDIOBJ oldFont = numberFont_ ? SelectObject(dc, numberFont_) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kNumberColour);
    for (std::size_t i = 0; i < marks_.size(); ++i) {
      const Mark& m = marks_[i];
      const bool first = i == 0;
      const int half = Scale(first ? kFirstMarkHalf : kMarkHalf, dpi_);
      const int offset = half + Scale(kLabelGap, dpi_);
      const RECT box{m.at.x - half, m.at.y - half, m.at.x + half + 1, m.at.y + half + 1};
      const HBRUSH brush = CreateSolidBrush(first ? kFirstPointColour : kPointColour);
      if (first) {
        FillRect(dc, &box, brush);
      } else {
        FrameRect(dc, &box, brush);
      }
      DeleteObject(brush);
      // The first number above the mark, those of later points on the same place below it.
      const int y = m.labelLine == 0 ? m.at.y - offset - tm.tmHeight : m.at.y + offset + (m.labelLine - 1) * tm.tmHeight;
      TextOutW(dc, m.at.x + offset, y, m.label.c_str(), static_cast<int>(m.label.size()));
    }
    if (oldFont) SelectObject(dc, oldFont);
  }
  RestoreDC(dc, saved);
  {
    const HBRUSH border = CreateSolidBrush(kBorderColour);
    FrameRect(dc, &area, border);
    DeleteObject(border);
  }

  if (!status_.empty()) {
    RECT text{kStatusInset, area.bottom + gap_, client.right - kStatusInset, client.bottom};
    const HGDIOBJ oldFont = statusFont_ ? SelectObject(dc, statusFont_) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, status_.c_str(), static_cast<int>(status_.size()), &text,
              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    if (oldFont) SelectObject(dc, oldFont);
  }
}

}  // namespace kq73::win32
