#include "curves/curves.hpp"

namespace kq73 {

void CrvNUBSplineFit(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
