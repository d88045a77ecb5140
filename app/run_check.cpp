#include "app/run_check.hpp"

#include "app/dialog_numbers.hpp"
#include "app/form.hpp"
#include "curves/conventions.hpp"

namespace kq73 {

TRunCheck CheckRun(const TRunInput& in) {
  TRunCheck c;
  c.kind = in.kind >= 0 && in.kind <= 13 ? in.kind : 0;
  c.aUsed = DialogFlt(in.aText);
  if (!(c.aUsed >= 0 && c.aUsed <= 1)) c.aUsed = kDefaultCrv1_a, c.aFix = TValueFix::OutOfRange;
  c.nUsed = DialogInt(in.nText);
  if (c.nUsed < 1 || c.nUsed > 10000) c.nUsed = kDefaultCrv_n, c.nFix = TValueFix::OutOfRange;
  if (in.JG) {
    c.pointCount = CountPoints(*in.JG);
    c.closed = c.pointCount >= 2 && IsClosedFigure(*in.JG, c.pointCount);
  }
  c.kindReadsA = c.kind == 1;
  c.kindReadsGrids = c.kind == 13;
  return c;
}

}  // namespace kq73
