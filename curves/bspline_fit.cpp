#include "curves/curves.hpp"

namespace kq73 {

void CrvBSplineFit(TJGdata&, const TCurveParams&) {}  // to be written

}  // namespace kq73
