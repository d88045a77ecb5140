#include "curves/curves.hpp"

namespace kq73 {

void CrvBezierFit(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
