// kq73-batch's pictures drawn by a real SVG renderer (rsvg-convert, read back through
// ImageMagick): the Japanese caption and status line are drawn in a Japanese font of the
// pictures' font list (the same pixels as that family named alone, and ink where the text
// is), and the preview's status line stays within the picture's width.
#include <cstdio>
#include <regex>

#include "e2e/test_batch_support.hpp"
#include "tools/svg_text.hpp"

namespace kq73::test {
namespace {

struct Image {
  int w = 0, h = 0;
  std::string gray;  // one byte per pixel, row by row
  int At(int x, int y) const { return static_cast<unsigned char>(gray[static_cast<std::size_t>(y) * w + x]); }
};

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// The first family of the pictures' list that fontconfig knows by that name, or "".
std::string FirstInstalledFamily(const TempDir& tmp) {
  const std::string list = tmp.File("families.txt").string();
  if (std::system(("fc-list : family >" + Quote(list) + " 2>/dev/null").c_str()) != 0) return {};
  const std::string families = ReadBytes(list);
  std::string_view all = kSvgFontFamily;
  while (!all.empty()) {
    const std::size_t comma = all.find(',');
    std::string name(all.substr(0, comma));
    all.remove_prefix(comma == std::string_view::npos ? all.size() : comma + 1);
    name.erase(0, name.find_first_not_of(" '"));
    name.erase(name.find_last_not_of(" '") + 1);
    if (name == "sans-serif") break;
    for (const std::string& line : SplitLines(families)) {
      // A line names a family and its other names, separated by commas.
      std::string_view rest = line;
      while (!rest.empty()) {
        const std::size_t c = rest.find(',');
        if (rest.substr(0, c) == name) return name;
        rest.remove_prefix(c == std::string_view::npos ? rest.size() : c + 1);
      }
    }
  }
  return {};
}

// The document rendered on white, as gray pixels.
Image Render(const TempDir& tmp, const std::string& doc) {
  const std::string svg = tmp.File("r.svg").string(), png = tmp.File("r.png").string(),
                    raw = tmp.File("r.gray").string(), size = tmp.File("r.size").string();
  WriteBytes(svg, doc);
  Image img;
  const std::string cmd = "rsvg-convert -b white -o " + Quote(png) + " " + Quote(svg) + " && convert " + Quote(png) +
                          " -colorspace Gray -depth 8 GRAY:" + Quote(raw) + " && identify -format '%w %h' " +
                          Quote(png) + " >" + Quote(size);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  if (std::sscanf(ReadBytes(size).c_str(), "%d %d", &img.w, &img.h) != 2) return {};
  img.gray = ReadBytes(raw);
  EXPECT_EQ(img.gray.size(), static_cast<std::size_t>(img.w) * img.h);
  return img;
}

// Dark pixels in the box [x0, x1) x [y0, y1).
int Ink(const Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, img.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, img.w); ++x) n += img.At(x, y) < 128;
  return n;
}

// Pixels that differ between two renderings of one size in the box.
int Differing(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  if (a.w != b.w || a.h != b.h) return -1;
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, a.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, a.w); ++x) n += std::abs(a.At(x, y) - b.At(x, y)) > 64;
  return n;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
  return s;
}

// The document with the text of the <text> elements whose text matches removed.
std::string WithoutText(const std::string& doc, const std::regex& which) {
  std::string out;
  const std::regex text(R"re((<text[^>]*>)([^<]*)(</text>))re");
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(doc.begin(), doc.end(), text); it != std::sregex_iterator(); ++it) {
    out += doc.substr(last, static_cast<std::size_t>(it->position()) - last);
    const std::string inner = (*it)[2];
    out += std::string((*it)[1]) + (std::regex_search(inner, which) ? std::string() : inner) + std::string((*it)[3]);
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  return out + doc.substr(last);
}

class BatchRender : public Batch {
 protected:
  void SetUp() override {
    if (!Have("rsvg-convert") || !Have("convert") || !Have("fc-list"))
      GTEST_SKIP() << "needs rsvg-convert (librsvg2-bin), ImageMagick and fontconfig";
    family_ = FirstInstalledFamily(tmp_);
    if (family_.empty()) GTEST_SKIP() << "no family of the pictures' font list is installed (fonts-ipafont-gothic)";
  }
  // The text drawn as the list draws it is the text drawn in the installed family named alone,
  // and there is ink where it is and none once it is removed.
  void ExpectJapaneseTextDrawn(const std::string& doc, const std::regex& which, int x0, int y0, int x1, int y1) {
    const Image drawn = Render(tmp_, doc);
    const Image alone = Render(tmp_, Replace(doc, std::string(kSvgFontFamily), family_));
    const Image without = Render(tmp_, WithoutText(doc, which));
    EXPECT_EQ(Differing(drawn, alone, x0, y0, x1, y1), 0) << "the list does not draw in " << family_;
    EXPECT_GT(Ink(drawn, x0, y0, x1, y1), 200) << "no text drawn";
    EXPECT_GT(Differing(drawn, without, x0, y0, x1, y1), 200) << "the text adds no ink";
  }

  TempDir tmp_;
  std::string family_;
};

TEST_F(BatchRender, SvgCaptionIsDrawnInAJapaneseFont) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  ASSERT_EQ(Run({"--kind", "1", "--svg", Aux("p.svg"), Dir()}).code, 0);
  const std::string doc = ReadBytes(aux.File("p.svg"));
  ASSERT_NE(doc.find(U16ToUtf8(u"カーティシアンスプライン")), std::string::npos);
  ExpectJapaneseTextDrawn(doc, std::regex("スプライン"), 0, 0, 800, 30);
}

TEST_F(BatchRender, PreviewStatusIsDrawnAndWrappedToThePicture) {
  WriteExchange(FixtureBytes("points-cp932.txt"));
  // Corrections make the status line longer than one line of the pane.
  ASSERT_EQ(Run({"--kind", "1", "--a", "2", "--n", "0", "--preview", Aux("p.svg"), Dir()}).code, 0);
  const std::string doc = ReadBytes(aux.File("p.svg"));
  const std::regex statusLine(R"re(<text x="2.00" y="[0-9.]+"[^>]*font-size="12.00"[^>]*>[^<]+</text>)re");
  const auto lines = std::distance(std::sregex_iterator(doc.begin(), doc.end(), statusLine), std::sregex_iterator());
  EXPECT_GE(lines, 2) << "the status line is wrapped";
  const int paneH = 326, width = 352;
  ExpectJapaneseTextDrawn(doc, std::regex("点"), 0, paneH + 2, width, paneH + 60);
  // On a canvas twice as wide, no status text reaches past the picture's width.
  const std::string wide = Replace(Replace(doc, "width=\"352\"", "width=\"704\""), "viewBox=\"0 0 352", "viewBox=\"0 0 704");
  const Image img = Render(tmp_, wide);
  EXPECT_EQ(Ink(img, width, paneH + 2, 2 * width, img.h), 0) << "status text past the right edge";
  EXPECT_GT(Ink(img, 0, paneH + 2, width, img.h), 200);
}

}  // namespace
}  // namespace kq73::test
