#include "curves/curves.hpp"

namespace kq73 {

void CrvBezierTotal(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
