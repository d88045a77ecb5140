#include "curves/curves.hpp"

namespace kq73 {

void CrvBezier1(TJGdata&, const TCurveParams&) {}  // to be written
void CrvBezier2(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
