#include "curves/curves.hpp"

namespace kq73 {

void CrvBSpline(TJGdata&, const TCurveParams&) {}  // to be written
void CrvBSpline2(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
